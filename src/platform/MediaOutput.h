#pragma once

#include "platform/MediaCalls.h"

#include <QtGlobal>
#include <cstdint>
#include <string>

class MediaInput;

// A "[Fixed]" copy being written. The bytes go to a new file in the copy's folder, without a
// name (O_TMPFILE) or, where the file system cannot do that, under a unique hidden name; Commit
// puts it in place under the copy's name, replacing whatever entry was there. So until the
// commit the name keeps what it held, a link at the name is replaced and never followed, and a
// copy that is given up or killed never appears under the name.
// Every failure raises the AppError of MediaFileError, naming the copy.
class MediaOutput final {
public:
    explicit MediaOutput(std::string path, MediaCalls& calls = MediaCalls::System());
    // Gives the copy up when it was not committed: nothing is left behind.
    ~MediaOutput();
    Q_DISABLE_COPY_MOVE(MediaOutput)

    void Write(const char* data, std::int64_t count);
    // The salvage writes what it reads where it belongs, into a copy of the input's length.
    void WriteAt(const char* data, std::int64_t count, std::int64_t offset);
    void SetLength(std::int64_t length);
    // For a verified copy: the bytes reach the device and leave the cache, then are read back.
    void FlushToDevice();
    // Up to count bytes from offset; fewer only at the copy's end. A read error raises.
    std::int64_t ReadBack(char* buffer, std::int64_t count, std::int64_t offset);
    const std::string& Path() const { return m_path; }
    // Closes the copy and puts it in place under its name.
    void Commit();

private:
    friend class MediaInput;

    void CreateHidden();
    // Links the unnamed file in under a unique hidden name.
    void LinkHidden();
    void Discard();

    int m_fd = -1;
    const std::string m_path;
    const std::string m_folder;
    MediaCalls& m_calls;
    // The copy's name until the commit; empty while the file has none.
    std::string m_hiddenPath;
};
