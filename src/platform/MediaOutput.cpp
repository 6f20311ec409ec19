#include "platform/MediaOutput.h"

#include "platform/MediaFileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int NameAttempts = 100;

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Short whatever the copy's name is, so a name at the length limit still gets one.
std::string HiddenName(const std::string& folder) {
    static std::mt19937_64 generator{std::random_device{}()};
    char name[32];
    std::snprintf(name, sizeof name, "/.velmora-%016llx",
                  static_cast<unsigned long long>(generator()));
    return folder + name;
}

// An unnamed file is linked in through its /proc entry; without /proc it could never get a
// name, so it is not used.
bool CanLinkUnnamedFiles() {
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

} // namespace

MediaOutput::MediaOutput(std::string path, MediaCalls& calls)
    : m_path(std::move(path)), m_folder(FolderOf(m_path)), m_calls(calls) {
    struct stat existing {};
    const bool exists = ::lstat(m_path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        throw MediaFileError(errno, m_path);
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        throw MediaFileError(EISDIR, m_path);
    }
    // A copy that could not be rewritten in place is not replaced either.
    const bool existingFile = exists && S_ISREG(existing.st_mode);
    if (existingFile && ::access(m_path.c_str(), W_OK) != 0) {
        throw MediaFileError(errno, m_path);
    }

    if (CanLinkUnnamedFiles()) {
        m_fd = m_calls.OpenUnnamed(m_folder.c_str());
    } else {
        errno = EOPNOTSUPP;
    }
    if (m_fd < 0) {
        // EISDIR and EINVAL: kernels or file systems without unnamed files.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            throw MediaFileError(errno, m_path);
        }
        CreateHidden();
    }
    if (existingFile) {
        // Best effort, as when the old file was rewritten: it keeps its permission bits.
        ::fchmod(m_fd, existing.st_mode & 07777);
    }
}

MediaOutput::~MediaOutput() {
    Discard();
}

void MediaOutput::CreateHidden() {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string hidden = HiddenName(m_folder);
        m_fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_hiddenPath = hidden;
            return;
        }
        if (errno != EEXIST) {
            throw MediaFileError(errno, m_path);
        }
    }
    throw MediaFileError(EEXIST, m_path);
}

void MediaOutput::LinkHidden() {
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string hidden = HiddenName(m_folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_hiddenPath = hidden;
            return;
        }
        if (errno != EEXIST) {
            throw MediaFileError(errno, m_path);
        }
    }
    throw MediaFileError(EEXIST, m_path);
}

void MediaOutput::Write(const char* data, std::int64_t count) {
    while (count > 0) {
        const ssize_t written = m_calls.Write(m_fd, data, static_cast<std::size_t>(count));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            const int error = errno;
            throw MediaWriteError(error, m_path, ::lseek(m_fd, 0, SEEK_CUR));
        }
        if (written == 0) {
            throw MediaFileError(ENOSPC, m_path);
        }
        data += written;
        count -= written;
    }
}

void MediaOutput::WriteAt(const char* data, std::int64_t count, std::int64_t offset) {
    if (::lseek(m_fd, offset, SEEK_SET) < 0) {
        throw MediaWriteError(errno, m_path, offset);
    }
    Write(data, count);
}

void MediaOutput::SetLength(std::int64_t length) {
    if (::ftruncate(m_fd, length) != 0) {
        throw MediaWriteError(errno, m_path, length);
    }
}

void MediaOutput::FlushToDevice() {
    if (::fdatasync(m_fd) != 0) {
        throw MediaFileError(errno, m_path);
    }
    // Clean pages are dropped, so the read-back comes from the device, not the cache.
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_DONTNEED);
}

std::int64_t MediaOutput::ReadBack(char* buffer, std::int64_t count, std::int64_t offset) {
    int error = 0;
    const std::int64_t got = m_calls.ReadFullyAt(m_fd, buffer, count, offset, error);
    if (error != 0) {
        throw AppError("The copy could not be read back at byte " + std::to_string(offset + got) +
                       ": " + std::strerror(error) + "\n" + m_path);
    }
    return got;
}

void MediaOutput::Commit() {
    if (m_hiddenPath.empty()) {
        LinkHidden();
    }
    const int fd = m_fd;
    m_fd = -1;
    // After EINTR the descriptor is gone on Linux; only real failures are reported.
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        Discard();
        throw MediaFileError(error, m_path);
    }
    // rename replaces the entry at the name, whatever it is, and follows no link there.
    if (::rename(m_hiddenPath.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        Discard();
        throw MediaFileError(error, m_path);
    }
    m_hiddenPath.clear();
}

void MediaOutput::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_hiddenPath.empty()) {
        ::unlink(m_hiddenPath.c_str());
        m_hiddenPath.clear();
    }
}
