#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

// The system calls through which the fix run reads, writes and copies media files. Each one
// returns what its system call returns and leaves errno as the call left it, so a test can put
// a subclass in their place to plant short writes, failed copies or I/O errors.
class MediaCalls {
public:
    virtual ~MediaCalls() = default;

    // An input, for reading, without waiting for a writer or a device.
    virtual int OpenInput(const char* path);
    virtual ssize_t Read(int fd, void* buffer, std::size_t count);
    virtual ssize_t Write(int fd, const void* data, std::size_t count);
    // pread: the salvage's retries of unreadable blocks and the read-back of verified copies.
    virtual ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset);
    // copy_file_range from the current offset of one file to the current offset of the other.
    virtual ssize_t CopyRange(int from, int to, std::size_t count);
    // A new file without a name in the folder (O_TMPFILE), open for writing and reading.
    virtual int OpenUnnamed(const char* folder);

    // ReadAt until count bytes, the end of the file or an error: gives the bytes read and sets
    // error to the errno that stopped it, or leaves it 0.
    std::int64_t ReadFullyAt(int fd, char* buffer, std::int64_t count, std::int64_t offset,
                             int& error);

    // The system's own calls.
    static MediaCalls& System();
};
