#include "platform/MediaInput.h"

#include "platform/MediaFileError.h"
#include "platform/MediaOutput.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t BufferSize = 1 << 20;

} // namespace

MediaInput::MediaInput(std::string path) : m_path(std::move(path)) {
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        throw MediaFileError(errno, m_path);
    }
}

MediaInput::~MediaInput() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::int64_t MediaInput::LengthOf(const std::string& path) {
    MediaInput file(path);
    const std::int64_t length = file.Length();
    file.Close();
    return length;
}

std::int64_t MediaInput::Length() const {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        throw MediaFileError(errno, m_path);
    }
    return info.st_size;
}

std::int64_t MediaInput::MoveTo(MediaOutput* output, std::int64_t count) {
    std::int64_t moved = 0;
    if (output && m_kernelCopy && CopyInKernel(*output, count, moved)) {
        return moved;
    }
    return moved + ReadInto(output, count - moved);
}

bool MediaInput::CopyInKernel(MediaOutput& output, std::int64_t count, std::int64_t& moved) {
    while (moved < count) {
        const ssize_t copied = ::copy_file_range(m_fd, nullptr, output.m_fd, nullptr,
                                                 static_cast<std::size_t>(count - moved), 0);
        if (copied > 0) {
            moved += copied;
            continue;
        }
        if (copied == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS) {
            m_kernelCopy = false;
            return false;
        }
        throw MediaFileError(errno, output.m_path);
    }
    return true;
}

std::int64_t MediaInput::ReadInto(MediaOutput* output, std::int64_t count) {
    if (!m_buffer) {
        m_buffer = std::make_unique<char[]>(BufferSize);
    }
    std::int64_t moved = 0;
    while (moved < count) {
        const ssize_t got = ::read(m_fd, m_buffer.get(),
                                   static_cast<std::size_t>(std::min(count - moved, BufferSize)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw MediaFileError(errno, m_path);
        }
        if (got == 0) {
            break;
        }
        if (output) {
            output->Write(m_buffer.get(), got);
        }
        moved += got;
    }
    return moved;
}

void MediaInput::Close() {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw MediaFileError(errno, m_path);
    }
}
