/*
 * Merges a range only with the last one, so Total is a plain sum of the stored lengths.
 */
#include "platform/LostRanges.h"

void LostRanges::Add(std::int64_t offset, std::int64_t length) {
    if (length <= 0) {
        return;
    }
    // For example, (0,10) followed by Add(10,5) becomes (0,15).
    if (!m_ranges.empty() && m_ranges.back().Offset + m_ranges.back().Length == offset) {
        m_ranges.back().Length += length;
        return;
    }
    m_ranges.push_back({offset, length});
}

std::int64_t LostRanges::Total() const {
    std::int64_t total = 0;
    for (const Range& range : m_ranges) {
        total += range.Length;
    }
    return total;
}
