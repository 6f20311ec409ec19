#pragma once

#include <cstdint>
#include <vector>

// The byte ranges of an input that could not be read and were written as zeros, in order.
class LostRanges final {
public:
    struct Range {
        std::int64_t Offset;
        std::int64_t Length;
        bool operator==(const Range&) const = default;
    };

    // Ranges come in rising order; one that starts where the last ends extends it.
    void Add(std::int64_t offset, std::int64_t length);
    void Clear() { m_ranges.clear(); }

    const std::vector<Range>& Ranges() const { return m_ranges; }
    bool Empty() const { return m_ranges.empty(); }
    std::int64_t Total() const;

private:
    std::vector<Range> m_ranges;
};
