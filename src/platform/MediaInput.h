#pragma once

#include "platform/MediaCalls.h"

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <string>

class MediaOutput;

// What shows that a file changed: its length and the time of its last change (which, unlike
// the modification time, no program can set back).
struct FileStamp {
    std::int64_t Length = 0;
    std::int64_t ChangedSeconds = 0;
    std::int64_t ChangedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};

// A queued file opened for the fix run. It is opened for reading only: nothing is ever written
// to an input, and files on read-only media or without write rights are processed all the same.
// Only regular files are taken; the open never waits (a named pipe without a writer).
// Every failure raises the AppError of MediaFileError (MediaReadError for reads), naming the
// input.
class MediaInput final {
public:
    explicit MediaInput(std::string path, MediaCalls& calls = MediaCalls::System());
    // Closes without reporting; Close reports.
    ~MediaInput();
    Q_DISABLE_COPY_MOVE(MediaInput)

    // The length in bytes: open, measure, close.
    static std::int64_t LengthOf(const std::string& path);

    std::int64_t Length() const;
    FileStamp Stamp() const;
    // Moves the next count bytes into output, or only reads them through when output is null.
    // Returns the number moved, which is less than count only at the end of the input.
    std::int64_t MoveTo(MediaOutput* output, std::int64_t count);
    // Read errors of a worn medium name the salvage option, which copies the readable parts; off
    // while the salvage is on.
    void SetSalvageHint(bool hint) { m_salvageHint = hint; }
    // Up to count bytes from offset, fewer only at the end; a failure raises MediaReadError.
    std::int64_t ReadAt(char* buffer, std::int64_t count, std::int64_t offset);
    // The salvage's read: up to count bytes from offset, fewer at the end or where a worn medium
    // fails (that failure is not raised: the bytes missing are the answer); other failures raise.
    std::int64_t ReadUntilFailureAt(char* buffer, std::int64_t count, std::int64_t offset);
    void Close();

private:
    // Lets the kernel copy between the two files until count bytes are moved or the input
    // ends; returns the bytes moved. On any failure it stops using the kernel copy, so the
    // read and write path carries on from there and reports a real fault against its file.
    std::int64_t CopyInKernel(MediaOutput& output, std::int64_t count);
    std::int64_t ReadInto(MediaOutput* output, std::int64_t count);
    // Reads until count bytes, the end, or a failure, whose number goes to error.
    std::int64_t TryReadAt(char* buffer, std::int64_t count, std::int64_t offset, int& error);

    int m_fd = -1;
    const std::string m_path;
    MediaCalls& m_calls;
    bool m_kernelCopy = true;
    std::unique_ptr<char[]> m_buffer;
    bool m_salvageHint = true;
};
