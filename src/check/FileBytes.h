#pragma once

#include <QtGlobal>
#include <cstdint>
#include <vector>

// Reads a file's bytes at given places through a window buffer, without moving the file's
// offset. A read past the end or a failing read gives fewer bytes.
class TFileBytes final {
public:
    TFileBytes(int fd, std::int64_t size) : m_fd(fd), m_size(size) {}
    Q_DISABLE_COPY_MOVE(TFileBytes)

    std::int64_t Size() const { return m_size; }
    // Copies count bytes at offset into out; false when they are not all there.
    bool Read(std::int64_t offset, void* out, std::size_t count);

private:
    bool Fill(std::int64_t offset, std::size_t count);

    const int m_fd;
    const std::int64_t m_size;
    std::vector<unsigned char> m_window;
    std::int64_t m_windowStart = 0;
};
