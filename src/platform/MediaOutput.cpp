/*
 * Writes a copy into a temporary file beside its name, which Commit renames over that name, or,
 * when the folder refuses the temporary file, into the earlier copy itself, opened and emptied.
 * The constructor picks one of the two paths and leaves the chosen descriptor in m_fd. Write,
 * WriteAt, SetLength, FlushToDevice and ReadBack all work on that descriptor and share its file
 * position. Commit ends the work: it closes the in-place file, or has the temporary file closed
 * and renamed into place.
 */
#include "platform/MediaOutput.h"

#include "platform/MediaFileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

MediaOutput::MediaOutput(std::string path, MediaCalls& calls)
    : m_path(std::move(path)), m_calls(calls) {
    struct stat existing {};
    // lstat looks at a link at the name itself, not at its target. A link is neither a folder nor
    // a regular file, so it takes the temporary path and is replaced by the rename.
    const bool exists = ::lstat(m_path.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        throw MediaFileError(errno, m_path);
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        throw MediaFileError(EISDIR, m_path);
    }
    // A copy that could not be rewritten in place is not replaced either.
    const bool existingFile = exists && S_ISREG(existing.st_mode);
    // The rename alone could replace a read-only earlier copy, so its write rights are checked
    // here.
    if (existingFile && ::access(m_path.c_str(), W_OK) != 0) {
        throw MediaFileError(errno, m_path);
    }

    // Create returns 0 or an errno. Only a refusal by the folder (EACCES or EPERM) falls back to
    // rewriting in place, and only for a regular file with one link.
    if (const int error = m_temporary.Create(m_path, m_calls)) {
        const bool folderRefused = error == EACCES || error == EPERM;
        // When OpenInPlace finds that the file at the name changed, the folder's original error is
        // raised.
        if (!(folderRefused && existingFile && existing.st_nlink == 1 && OpenInPlace(existing))) {
            throw MediaFileError(error, m_path);
        }
        return;
    }
    // The TemporaryFile still owns this descriptor and closes it itself, which is why the
    // destructor closes only an in-place descriptor.
    m_fd = m_temporary.Descriptor();
    if (existingFile) {
        // Best effort, as when the old file was rewritten: it keeps its permission bits.
        ::fchmod(m_fd, existing.st_mode & 07777);
    }
}

MediaOutput::~MediaOutput() {
    // Commit sets m_fd to -1, so a committed copy is not closed a second time here.
    if (m_inPlace && m_fd >= 0) {
        ::close(m_fd);
    }
}

bool MediaOutput::OpenInPlace(const struct stat& existing) {
    // Non-blocking and no link followed, so whatever took the name since the look above is
    // neither waited for nor written through.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throw MediaFileError(errno, m_path);
    }
    struct stat opened {};
    // The dev and inode numbers must match the lstat result, and the link count must still be 1;
    // otherwise the descriptor is dropped.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink != 1 ||
        opened.st_dev != existing.st_dev || opened.st_ino != existing.st_ino) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        throw MediaFileError(error, m_path);
    }
    m_fd = fd;
    m_inPlace = true;
    return true;
}

void MediaOutput::Write(const char* data, std::int64_t count) {
    while (count > 0) {
        // A write may take only part of the data; the loop moves past what was taken until count
        // reaches 0.
        const ssize_t written = m_calls.Write(m_fd, data, static_cast<std::size_t>(count));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            const int error = errno;
            // The position is where the failed write began, because each successful write moved it
            // forward.
            throw MediaWriteError(error, m_path, ::lseek(m_fd, 0, SEEK_CUR));
        }
        // A write that takes nothing would loop forever, so it is reported as a full disk.
        if (written == 0) {
            throw MediaFileError(ENOSPC, m_path);
        }
        data += written;
        count -= written;
    }
}

// The seek sets the shared position that Write continues from.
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
    // For example, count 4096 at offset 8192 that fails after 1000 bytes reports byte 9192.
    const std::int64_t got = m_calls.ReadFullyAt(m_fd, buffer, count, offset, error);
    if (error != 0) {
        throw AppError("The copy could not be read back at byte " + std::to_string(offset + got) +
                       ": " + std::strerror(error) + "\n" + m_path);
    }
    return got;
}

void MediaOutput::Commit() {
    // m_fd is cleared first, so even when the close below raises, the destructor does not close
    // the descriptor again.
    const int fd = m_fd;
    m_fd = -1;
    if (m_inPlace) {
        // After EINTR the descriptor is gone on Linux; only real failures are reported.
        if (::close(fd) != 0 && errno != EINTR) {
            throw MediaFileError(errno, m_path);
        }
        return;
    }
    // PutInPlace discards the file itself on failure.
    if (const int error = m_temporary.PutInPlace(m_path)) {
        throw MediaFileError(error, m_path);
    }
}
