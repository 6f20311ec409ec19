/*
 * Serves reads at absolute offsets from one cached window of the file: Read checks the range
 * against the declared size, refills the window through Fill when the range is not wholly inside
 * it, then copies from it.
 */
#include "check/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t WindowSize = 64 * 1024;

} // namespace

bool TFileBytes::Read(std::int64_t offset, void* out, std::size_t count) {
    if (offset < 0 || offset + static_cast<std::int64_t>(count) > m_size) {
        return false;
    }
    const std::int64_t windowEnd = m_windowStart + static_cast<std::int64_t>(m_window.size());
    // A range only partly inside the window still refills, so the copy below always comes from one
    // contiguous window.
    if (offset < m_windowStart || offset + static_cast<std::int64_t>(count) > windowEnd) {
        if (!Fill(offset, count)) {
            return false;
        }
    }
    std::memcpy(out, m_window.data() + (offset - m_windowStart), count);
    return true;
}

bool TFileBytes::Fill(std::int64_t offset, std::size_t count) {
    m_window.resize(std::max(WindowSize, count));
    std::size_t filled = 0;
    while (filled < m_window.size()) {
        const ssize_t got = ::pread(m_fd, m_window.data() + filled, m_window.size() - filled,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(filled)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    m_window.resize(filled);
    m_windowStart = offset;
    // A short fill still moves the window here, so later reads are checked against what was
    // actually read.
    return filled >= count;
}
