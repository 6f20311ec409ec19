#include "platform/MediaCalls.h"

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
    return ::copy_file_range(from, nullptr, to, nullptr, count, 0);
}

int MediaCalls::OpenUnnamed(const char* folder) {
    return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

MediaCalls& MediaCalls::System() {
    static MediaCalls calls;
    return calls;
}
