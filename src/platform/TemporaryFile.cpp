#include "platform/TemporaryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int NameAttempts = 100;
constexpr char HiddenPrefix[] = ".velmora-";
constexpr std::size_t HiddenDigits = 16;

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string HiddenName(const std::string& folder) {
    static std::mt19937_64 generator{std::random_device{}()};
    char name[32];
    std::snprintf(name, sizeof name, "/%s%0*llx", HiddenPrefix, static_cast<int>(HiddenDigits),
                  static_cast<unsigned long long>(generator()));
    return folder + name;
}

bool IsHiddenName(const char* name) {
    const std::size_t prefix = sizeof HiddenPrefix - 1;
    if (std::strlen(name) != prefix + HiddenDigits ||
        std::strncmp(name, HiddenPrefix, prefix) != 0) {
        return false;
    }
    for (const char* digit = name + prefix; *digit != '\0'; ++digit) {
        if (!((*digit >= '0' && *digit <= '9') || (*digit >= 'a' && *digit <= 'f'))) {
            return false;
        }
    }
    return true;
}

// An unnamed file is linked in through its /proc entry; without /proc it could never get a
// name, so it is not used.
bool CanLinkUnnamedFiles() {
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

// Held until the descriptor's last copy is closed. False only when another process holds it;
// a file system that cannot lock at all gives files that are simply not locked.
bool Lock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Removes the entry when it is a regular file that nobody holds, and still the one opened.
void RemoveIfUnheld(int folder, const char* name) {
    int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == EACCES) {
        fd = ::openat(folder, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
    if (fd < 0) {
        return;
    }
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        S_ISREG(opened.st_mode) && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        ::unlinkat(folder, name, 0);
    }
    ::close(fd);
}

} // namespace

TemporaryFile::~TemporaryFile() {
    Discard();
}

int TemporaryFile::Create(const std::string& path, MediaCalls& calls) {
    Discard();
    m_folder = FolderOf(path);
    if (CanLinkUnnamedFiles()) {
        m_fd = calls.OpenUnnamed(m_folder.c_str());
    } else {
        errno = EOPNOTSUPP;
    }
    if (m_fd >= 0) {
        Lock(m_fd);
        return 0;
    }
    // EISDIR and EINVAL: kernels or file systems without unnamed files.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    return CreateHidden();
}

int TemporaryFile::CreateHidden() {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string hidden = HiddenName(m_folder);
        const int fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return errno;
        }
        // Between the open and the lock another run's clean-up may have taken the file for a
        // leftover: it then holds the lock, or has removed the name already.
        struct stat info {};
        if (!Lock(fd) || ::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_hiddenPath = hidden;
        return 0;
    }
    return EEXIST;
}

int TemporaryFile::LinkHidden() {
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string hidden = HiddenName(m_folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_hiddenPath = hidden;
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
}

int TemporaryFile::PutInPlace(const std::string& path) {
    if (m_hiddenPath.empty()) {
        if (const int error = LinkHidden()) {
            Discard();
            return error;
        }
    }
    // A second descriptor keeps the lock through the rename, while the close of the first
    // reports the errors that a file system only gives at close.
    const int lockHolder = ::dup(m_fd);
    const int fd = m_fd;
    m_fd = lockHolder;
    // After EINTR the descriptor is gone on Linux; only real failures are reported.
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        Discard();
        return error;
    }
    // rename replaces the entry at the name, whatever it is, and follows no link there.
    if (::rename(m_hiddenPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        Discard();
        return error;
    }
    m_hiddenPath.clear();
    Discard();
    return 0;
}

void TemporaryFile::Discard() {
    if (!m_hiddenPath.empty()) {
        ::unlink(m_hiddenPath.c_str());
        m_hiddenPath.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void TemporaryFile::RemoveLeftovers(const std::string& folder) {
    DIR* const entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (IsHiddenName(entry->d_name)) {
            RemoveIfUnheld(::dirfd(entries), entry->d_name);
        }
    }
    ::closedir(entries);
}
