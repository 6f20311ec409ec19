/*
 * Each virtual call is a thin pass-through to one system call. ReadFullyAt loops over ReadAt, so a
 * subclass that overrides ReadAt also shapes what it returns.
 */
#include "platform/MediaCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int MediaCalls::OpenInput(const char* path) {
    return ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

ssize_t MediaCalls::Read(int fd, void* buffer, std::size_t count) {
    return ::read(fd, buffer, count);
}

ssize_t MediaCalls::Write(int fd, const void* data, std::size_t count) {
    return ::write(fd, data, count);
}

ssize_t MediaCalls::ReadAt(int fd, void* buffer, std::size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
}

ssize_t MediaCalls::CopyRange(int from, int to, std::size_t count) {
    // Null offsets make the kernel use and advance both files' current positions.
    return ::copy_file_range(from, nullptr, to, nullptr, count, 0);
}

int MediaCalls::OpenUnnamed(const char* folder) {
    // The file has no name until it is linked, and it is gone when closed without one.
    return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

MediaCalls& MediaCalls::System() {
    // One shared instance, made on first use.
    static MediaCalls calls;
    return calls;
}

std::int64_t MediaCalls::ReadFullyAt(int fd, char* buffer, std::int64_t count, std::int64_t offset,
                                     int& error) {
    std::int64_t got = 0;
    while (got < count) {
        const ssize_t n = ReadAt(fd, buffer + got, static_cast<std::size_t>(count - got),
                                 static_cast<off_t>(offset + got));
        // A signal retries at the same offset; a short read continues from offset + got, and 0
        // ends the loop at the end of the file.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    return got;
}
