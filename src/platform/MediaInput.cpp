/*
 * Opens a regular file for reading and moves its bytes to a MediaOutput: through the kernel copy
 * while that works, then through a buffer, or by reads at given offsets for the salvage. Errors
 * become MediaFileError or MediaReadError carrying the failing byte. The MediaCalls passed in
 * serve the open, reads and copies, while stat, fstat, fcntl, lseek and close go straight to the
 * system.
 */
#include "platform/MediaInput.h"

#include "platform/MediaFileError.h"
#include "platform/MediaOutput.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One mebibyte, allocated only when ReadInto first runs.
constexpr std::int64_t BufferSize = 1 << 20;

} // namespace

MediaInput::MediaInput(std::string path, MediaCalls& calls)
    : m_path(std::move(path)), m_calls(calls) {
    // Opening a device can act on it (a tape rewinds when closed): look before opening. The
    // open's own failure says why a file that cannot be looked at cannot be read.
    struct stat info {};
    // A failed stat does not throw here; the open below reports the reason.
    if (::stat(m_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        throw NotARegularFileError(m_path);
    }
    m_fd = m_calls.OpenInput(m_path.c_str());
    if (m_fd < 0) {
        throw MediaFileError(errno, m_path);
    }
    // Whatever lies at the path now, not what the look above saw.
    if (::fstat(m_fd, &info) != 0) {
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        throw MediaFileError(error, m_path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw NotARegularFileError(m_path);
    }
    // Non-blocking only to open safely; reads of a regular file wait as usual.
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
}

MediaInput::~MediaInput() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::int64_t MediaInput::LengthOf(const std::string& path) {
    // Closing explicitly lets a close error throw; the destructor ignores it.
    MediaInput file(path);
    const std::int64_t length = file.Length();
    file.Close();
    return length;
}

std::int64_t MediaInput::Length() const {
    return Stamp().Length;
}

FileStamp MediaInput::Stamp() const {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        throw MediaFileError(errno, m_path);
    }
    // Size plus the change time, which moves on any write or metadata change.
    return {info.st_size, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

std::int64_t MediaInput::MoveTo(MediaOutput* output, std::int64_t count) {
    std::int64_t moved = 0;
    // Once off, the kernel copy stays off for this input. The rest continues from the file
    // position the kernel copy advanced; e.g. of 100 bytes, 40 copied before a failure leaves 60
    // for ReadInto.
    if (output && m_kernelCopy) {
        moved = CopyInKernel(*output, count);
        if (m_kernelCopy) {
            return moved;
        }
    }
    return moved + ReadInto(output, count - moved);
}

std::int64_t MediaInput::CopyInKernel(MediaOutput& output, std::int64_t count) {
    std::int64_t moved = 0;
    while (moved < count) {
        const ssize_t copied =
            m_calls.CopyRange(m_fd, output.m_fd, static_cast<std::size_t>(count - moved));
        if (copied > 0) {
            moved += copied;
        } else if (copied == 0) {
            // End of input: the kernel copy is still on, so MoveTo returns the short count without
            // reading.
            break;
        } else if (errno != EINTR) {
            // EXDEV (another file system) and the like, or a fault the kernel copy cannot
            // tell apart as the input's or the output's.
            m_kernelCopy = false;
            break;
        }
    }
    return moved;
}

std::int64_t MediaInput::ReadInto(MediaOutput* output, std::int64_t count) {
    if (!m_buffer) {
        m_buffer = std::make_unique<char[]>(BufferSize);
    }
    std::int64_t moved = 0;
    while (moved < count) {
        const ssize_t got = m_calls.Read(
            m_fd, m_buffer.get(), static_cast<std::size_t>(std::min(count - moved, BufferSize)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            // A failed read leaves the position where it began, so lseek gives the byte that could
            // not be read.
            throw MediaReadError(error, m_path, ::lseek(m_fd, 0, SEEK_CUR), m_salvageHint);
        }
        if (got == 0) {
            break;
        }
        // With no output the bytes are read and dropped.
        if (output) {
            output->Write(m_buffer.get(), got);
        }
        moved += got;
    }
    return moved;
}

std::int64_t MediaInput::ReadAt(char* buffer, std::int64_t count, std::int64_t offset) {
    int error = 0;
    const std::int64_t got = TryReadAt(buffer, count, offset, error);
    if (error != 0) {
        // offset + got is the first byte that was not read.
        throw MediaReadError(error, m_path, offset + got, m_salvageHint);
    }
    return got;
}

std::int64_t MediaInput::ReadUntilFailureAt(char* buffer, std::int64_t count, std::int64_t offset) {
    int error = 0;
    const std::int64_t got = TryReadAt(buffer, count, offset, error);
    // A media error returns the short count, so the caller can read around it; any other error
    // throws without the salvage hint.
    if (error != 0 && !IsMediaError(error)) {
        throw MediaReadError(error, m_path, offset + got, false);
    }
    return got;
}

std::int64_t MediaInput::TryReadAt(char* buffer, std::int64_t count, std::int64_t offset,
                                   int& error) {
    return m_calls.ReadFullyAt(m_fd, buffer, count, offset, error);
}

void MediaInput::Close() {
    const int fd = m_fd;
    // Cleared before the close so the destructor never closes the descriptor twice, even when this
    // throws. EINTR is not reported as a failure.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw MediaFileError(errno, m_path);
    }
}
