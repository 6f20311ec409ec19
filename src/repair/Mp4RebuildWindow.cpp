#include "repair/Mp4RebuildWindow.h"

#include "check/FileBytes.h"

#include <algorithm>

namespace {

// Large enough that a read costs little beside the walk, small enough to stay in the caches.
constexpr std::size_t BlockSize = 1 << 20;

} // namespace

TMp4RebuildWindow::TMp4RebuildWindow(TFileBytes& file, std::int64_t end)
    : m_file(file), m_end(std::min(end, file.Size())) {}

const unsigned char* TMp4RebuildWindow::Bytes(std::int64_t offset, std::size_t count,
                                              std::size_t& available) {
    available = 0;
    if (offset < 0 || offset >= m_end) {
        return nullptr;
    }
    const std::size_t wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(count), m_end - offset));
    const std::int64_t blockEnd = m_start + static_cast<std::int64_t>(m_filled);
    if (offset < m_start || offset + static_cast<std::int64_t>(wanted) > blockEnd) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(std::max(BlockSize, wanted)), m_end - offset));
        if (size > m_capacity) {
            // Filled by the read: no need to clear it first.
            m_block = std::make_unique_for_overwrite<unsigned char[]>(size);
            m_capacity = size;
        }
        m_start = offset;
        m_filled = m_file.Read(offset, m_block.get(), size) ? size : 0;
        if (m_filled == 0) {
            return nullptr;
        }
    }
    available = wanted;
    return m_block.get() + (offset - m_start);
}
