/*
 * Reads the file's first bytes through a descriptor, then unlinks the path only if it still names
 * that same file, matched by device and inode.
 */
#include "platform/FileStartingWith.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void RemoveFileStartingWith(const std::string& path, std::string_view prefix) {
    // O_NOFOLLOW makes the open fail on a link, which is then left alone; O_NONBLOCK keeps a pipe
    // or device from stalling the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return;
    }
    std::string start(prefix.size(), '\0');
    struct stat opened {};
    struct stat named {};
    const bool matches =
        ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::pread(fd, start.data(), start.size(), 0) == static_cast<ssize_t>(start.size()) &&
        start == prefix;
    ::close(fd);
    // Only the file that was read, not one that took its name since.
    if (matches && ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
        ::unlink(path.c_str());
    }
}
