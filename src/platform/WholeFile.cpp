/*
 * Reads a file whole into memory up to a size limit. It returns the bytes, or a ReadError that
 * tells a missing file, a file over the limit and other failures apart.
 */
#include "platform/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Closes the descriptor on every return path of ReadWholeFile.
class FileHandle final {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

WholeFile Failure(int systemError) {
    // ENOTDIR, where a part of the path is not a folder, also counts as missing.
    const bool missing = systemError == ENOENT || systemError == ENOTDIR;
    return {{}, ReadError{missing ? ReadFailure::Missing : ReadFailure::Failed, systemError}};
}

WholeFile TooLarge() {
    return {{}, ReadError{ReadFailure::TooLarge, EFBIG}};
}

} // namespace

std::string ReadError::Reason() const {
    return std::strerror(SystemError);
}

WholeFile ReadWholeFile(const std::string& path, std::int64_t sizeLimit) {
    // O_NOCTTY keeps a terminal named by the path from becoming the process's controlling
    // terminal.
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        return Failure(errno);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        return Failure(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return Failure(EISDIR);
    }
    // A regular file over the limit is refused before anything is read.
    if (S_ISREG(status.st_mode) && status.st_size > sizeLimit) {
        return TooLarge();
    }
    // A device or a pipe has no size of its own: read one byte past the limit to know.
    const auto limit = static_cast<std::size_t>(sizeLimit);
    // The extra byte lets the read that finds the end happen without growing the buffer, unless
    // fewer than 4096 bytes are free.
    std::string bytes(S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) + 1 : 0,
                      '\0');
    std::size_t filled = 0;
    for (;;) {
        if (bytes.size() - filled < 4096) {
            // A 10000-byte file starts with 10001 bytes of buffer; after 10000 are read, 1 byte is
            // free, so the buffer grows to 20002 before the read that returns 0.
            bytes.resize(std::min(std::max(bytes.size() * 2, filled + 4096), limit + 1));
        }
        // Growth stops at limit + 1, so a full buffer proves at least one byte past the limit.
        if (filled == bytes.size()) {
            return TooLarge();
        }
        const ssize_t count = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return Failure(errno);
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    // This drops the spare capacity, leaving exactly the bytes read.
    bytes.resize(filled);
    return {std::move(bytes), std::nullopt};
}
