/*
 * Implements the fault-planting MediaCalls: each override counts its call, applies any planted
 * fault, and otherwise passes the call to the MediaCalls base. Bad ranges apply only to the file
 * whose /proc/self/fd link equals BadPath. A read that starts inside a bad range fails with EIO
 * after BadReadDelay; a read that would run into one is shortened to end just before it, so the
 * caller gets a short read and then the failure. Byte budgets shorten a call so it lands exactly
 * on the limit, and the next call fails with the errno the test chose.
 */
#include "FaultyMediaCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// readlink does not add a terminator, so only the returned length is used; on failure or an empty
// result the path is an empty string.
std::string PathOf(int fd) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

} // namespace

bool FaultyMediaCalls::HitsBadRange(int fd, std::int64_t offset, std::size_t& count) const {
    if (BadRanges.empty() || PathOf(fd) != BadPath) {
        return false;
    }
    // Example: a read at 0 of 4096 bytes with a bad range (1024, 512) is cut to 1024 bytes, and
    // the next read at 1024 fails. end is recomputed per range from the possibly shortened count.
    for (const auto& [start, length] : BadRanges) {
        const std::int64_t end = offset + static_cast<std::int64_t>(count);
        if (offset < start + length && start < end) {
            if (start <= offset) {
                return true;
            }
            count = static_cast<std::size_t>(start - offset);
        }
    }
    return false;
}

ssize_t FaultyMediaCalls::FailBadRead() {
    ++BadReads;
    std::this_thread::sleep_for(BadReadDelay);
    errno = EIO;
    return -1;
}

ssize_t FaultyMediaCalls::ReadAt(int fd, void* buffer, std::size_t count, off_t offset) {
    ++ReadAts;
    if (HitsBadRange(fd, offset, count)) {
        return FailBadRead();
    }
    // Any descriptor not opened read-only counts as a copy being read back; the input is opened
    // read-only.
    const bool copy = (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
    if (copy && GrowCopyBeforeReadBack) {
        // The flag is cleared before the write, so the copy grows by one byte only once, at its
        // first read-back.
        GrowCopyBeforeReadBack = false;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || ::pwrite(fd, "+", 1, info.st_size) != 1) {
            return -1;
        }
    }
    const ssize_t got = MediaCalls::ReadAt(fd, buffer, count, offset);
    // Example: with FlipReadBackAt 10, a read at offset 8 that gets 4 bytes flips buffer[2].
    if (copy && got > 0 && FlipReadBackAt >= offset && FlipReadBackAt < offset + got) {
        static_cast<char*>(buffer)[FlipReadBackAt - offset] ^= 0x5a;
    }
    return got;
}

int FaultyMediaCalls::OpenInput(const char* path) {
    if (BeforeOpenInput) {
        BeforeOpenInput(path);
    }
    return MediaCalls::OpenInput(path);
}

ssize_t FaultyMediaCalls::Read(int fd, void* buffer, std::size_t count) {
    ++Reads;
    // Read takes no offset, so the current file position from lseek stands in for it.
    if (HitsBadRange(fd, ::lseek(fd, 0, SEEK_CUR), count)) {
        return FailBadRead();
    }
    // Example: with ReadFailsAfter 100 and 60 bytes already read, a 4096-byte read is cut to 40;
    // the next read fails. Only bytes actually read count towards the limit.
    if (ReadFailsAfter >= 0) {
        if (ReadBytes >= ReadFailsAfter) {
            errno = ReadError;
            return -1;
        }
        count = std::min<std::size_t>(count, static_cast<std::size_t>(ReadFailsAfter - ReadBytes));
    }
    const ssize_t got = MediaCalls::Read(fd, buffer, count);
    if (got > 0) {
        ReadBytes += got;
    }
    return got;
}

ssize_t FaultyMediaCalls::Write(int fd, const void* data, std::size_t count) {
    ++Writes;
    if (WriteFailsAfter >= 0) {
        if (Written >= WriteFailsAfter) {
            errno = WriteError;
            return -1;
        }
        count = std::min<std::size_t>(count, static_cast<std::size_t>(WriteFailsAfter - Written));
    }
    // The cap applies after the budget, so the smaller of the two limits wins.
    if (WriteCap > 0) {
        count = std::min(count, WriteCap);
    }
    const ssize_t written = MediaCalls::Write(fd, data, count);
    if (written > 0) {
        Written += written;
    }
    return written;
}

ssize_t FaultyMediaCalls::CopyRange(int from, int to, std::size_t count) {
    if (HitsBadRange(from, ::lseek(from, 0, SEEK_CUR), count)) {
        return FailBadRead();
    }
    if (CopyFailsAfter >= 0) {
        if (Copied >= CopyFailsAfter) {
            errno = CopyError;
            return -1;
        }
        count = std::min<std::size_t>(count, static_cast<std::size_t>(CopyFailsAfter - Copied));
    }
    const ssize_t copied = MediaCalls::CopyRange(from, to, count);
    if (copied > 0) {
        Copied += copied;
    }
    return copied;
}

int FaultyMediaCalls::OpenUnnamed(const char* folder) {
    // EOPNOTSUPP is what a file system without unnamed files returns, so the code under test falls
    // back to hidden files.
    if (NoUnnamedFiles) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return MediaCalls::OpenUnnamed(folder);
}
