#include "platform/MediaOutput.h"

#include "platform/MediaFileError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

MediaOutput::MediaOutput(std::string path) : m_path(std::move(path)) {
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        throw MediaFileError(errno, m_path);
    }
}

MediaOutput::~MediaOutput() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void MediaOutput::Write(const char* data, std::int64_t count) {
    while (count > 0) {
        const ssize_t written = ::write(m_fd, data, static_cast<std::size_t>(count));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            throw MediaFileError(errno, m_path);
        }
        if (written == 0) {
            throw MediaFileError(ENOSPC, m_path);
        }
        data += written;
        count -= written;
    }
}

void MediaOutput::Close() {
    const int fd = m_fd;
    m_fd = -1;
    // After EINTR the descriptor is gone on Linux; only real failures are reported.
    if (::close(fd) != 0 && errno != EINTR) {
        throw MediaFileError(errno, m_path);
    }
}
