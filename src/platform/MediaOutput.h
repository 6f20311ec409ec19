#pragma once

#include "platform/MediaCalls.h"
#include "platform/TemporaryFile.h"

#include <QtGlobal>
#include <cstdint>
#include <string>

class MediaInput;
struct stat;

// A "[Fixed]" copy being written. The bytes go to a temporary file in the copy's folder; Commit
// puts it in place under the copy's name, replacing whatever entry was there. So until the
// commit the name keeps what it held, a link at the name is replaced and never followed, and a
// copy that is given up or killed never appears under the name.
// In a folder that cannot be written an earlier copy is rewritten in place instead, emptied
// when it is opened, provided it is a regular file with no other name: only then does writing
// it change nothing but that copy. A failure or Stop then leaves what was written so far.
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

    // Opens the earlier copy, the regular file `existing` describes, and empties it; false when
    // the file found there is not that one any more.
    bool OpenInPlace(const struct stat& existing);

    const std::string m_path;
    MediaCalls& m_calls;
    TemporaryFile m_temporary;
    // The temporary file's descriptor, or the earlier copy's when it is rewritten in place.
    int m_fd = -1;
    bool m_inPlace = false;
};
