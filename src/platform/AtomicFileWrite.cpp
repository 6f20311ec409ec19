#include "platform/AtomicFileWrite.h"

#include "platform/TemporaryFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemReason(int error) {
    return std::strerror(error);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // Writing in place would fail on a read-only file; replacing it must fail the same way.
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && ::access(path.c_str(), W_OK) != 0) {
        return SystemReason(errno);
    }

    TemporaryFile temporary;
    if (const int error = temporary.Create(path)) {
        return SystemReason(error);
    }
    const int fd = temporary.Descriptor();
    if (exists && S_ISREG(existing.st_mode)) {
        // Best effort: a file that cannot take the old mode keeps the default one.
        ::fchmod(fd, existing.st_mode & 07777);
    }
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        return SystemReason(errno);
    }
    if (const int error = temporary.PutInPlace(path)) {
        return SystemReason(error);
    }
    return std::nullopt;
}
