/*
 * Keeps the input as a vector of areas sorted by position that cover [0, size) without gaps, with
 * each status's byte total kept beside it. Mark cuts areas at both ends of its range through
 * SplitAt, takes their bytes off the totals and puts one area in their place, then joins it with
 * neighbours of its status. Lookups binary-search the areas through IndexOf.
 */
#include "queue/RescueAreas.h"

#include <algorithm>
#include <stdexcept>

// A negative size counts as zero, and an empty input has no areas at all.
RescueAreas::RescueAreas(std::int64_t size) : m_size(std::max<std::int64_t>(size, 0)) {
    if (m_size > 0) {
        m_areas.push_back({0, m_size, RescueStatus::NonTried});
        m_totals[Index(RescueStatus::NonTried)] = m_size;
    }
}

// Gives each status its slot in m_totals; a char outside the enum throws.
std::size_t RescueAreas::Index(RescueStatus status) {
    switch (status) {
    case RescueStatus::NonTried:
        return 0;
    case RescueStatus::NonTrimmed:
        return 1;
    case RescueStatus::NonScraped:
        return 2;
    case RescueStatus::BadSector:
        return 3;
    case RescueStatus::Finished:
        return 4;
    }
    throw std::logic_error("unknown rescue status");
}

// upper_bound finds the first area starting after pos, and the one before it holds pos. With areas
// at 0, 100 and 250, pos 120 gives 2, so 1. Callers keep pos at 0 or more and the areas non-empty.
std::size_t RescueAreas::IndexOf(std::int64_t pos) const {
    const auto after =
        std::upper_bound(m_areas.begin(), m_areas.end(), pos,
                         [](std::int64_t at, const Area& area) { return at < area.Pos; });
    return static_cast<std::size_t>(after - m_areas.begin()) - 1;
}

const RescueAreas::Area& RescueAreas::At(std::int64_t pos) const {
    if (pos < 0 || pos >= m_size) {
        throw std::out_of_range("position outside the input");
    }
    return m_areas[IndexOf(pos)];
}

std::optional<RescueAreas::Area> RescueAreas::NextFrom(std::int64_t pos,
                                                       RescueStatus status) const {
    if (pos >= m_size) {
        return std::nullopt;
    }
    // pos at or below 0 starts from the first area, which also keeps a negative pos out of
    // IndexOf.
    for (std::size_t i = pos <= 0 ? 0 : IndexOf(pos); i < m_areas.size(); ++i) {
        const Area& area = m_areas[i];
        if (area.Status == status) {
            // An area [100, 300) with pos 150 comes back as {150, 150}.
            const std::int64_t begin = std::max(area.Pos, pos);
            return Area{begin, area.End() - begin, status};
        }
    }
    return std::nullopt;
}

std::optional<RescueAreas::Area> RescueAreas::LastBefore(std::int64_t end,
                                                         RescueStatus status) const {
    if (end <= 0 || m_areas.empty()) {
        return std::nullopt;
    }
    // end is held inside the input and the area holding its last byte found. i-- > 0 tests before
    // it decrements, so index 0 is visited and the loop ends without wrapping.
    for (std::size_t i = IndexOf(std::min(end, m_size) - 1) + 1; i-- > 0;) {
        const Area& area = m_areas[i];
        if (area.Status == status) {
            // An area [100, 300) with end 200 comes back as {100, 100}.
            const std::int64_t stop = std::min(area.End(), end);
            return Area{area.Pos, stop - area.Pos, status};
        }
    }
    return std::nullopt;
}

bool RescueAreas::Is(std::int64_t pos, RescueStatus status) const {
    // The range check comes first, so At never throws here.
    return pos >= 0 && pos < m_size && At(pos).Status == status;
}

// An offset at or past the end gives the area count, the end of Mark's range. Splitting [0, 1000)
// at 400 leaves [0, 400) and [400, 1000) and gives the latter's index.
std::size_t RescueAreas::SplitAt(std::int64_t offset) {
    if (offset >= m_size) {
        return m_areas.size();
    }
    const std::size_t index = IndexOf(offset);
    Area& area = m_areas[index];
    if (area.Pos == offset) {
        return index;
    }
    const Area tail{offset, area.End() - offset, area.Status};
    area.Size = offset - area.Pos;
    m_areas.insert(m_areas.begin() + static_cast<std::ptrdiff_t>(index) + 1, tail);
    return index + 1;
}

void RescueAreas::Mark(std::int64_t pos, std::int64_t size, RescueStatus status) {
    const std::int64_t begin = std::max<std::int64_t>(pos, 0);
    const std::int64_t end = std::min(pos + size, m_size);
    if (begin >= end) {
        return;
    }
    // begin is split first. The split at end only inserts after first, so first stays valid.
    const std::size_t first = SplitAt(begin);
    const std::size_t last = SplitAt(end);
    for (std::size_t i = first; i < last; ++i) {
        // The old bytes come off by the exact pieces cut out, so each total stays equal to its
        // areas' sizes.
        m_totals[Index(m_areas[i].Status)] -= m_areas[i].Size;
    }
    m_totals[Index(status)] += end - begin;
    m_areas[first] = {begin, end - begin, status};
    const auto at = [this](std::size_t index) {
        return m_areas.begin() + static_cast<std::ptrdiff_t>(index);
    };
    m_areas.erase(at(first + 1), at(last));
    // The next neighbour is joined before the previous one, so first + 1 still names it. '+' [0,
    // 100), '?' [100, 200), '+' [200, 300) marked '+' at 100 for 100 become one area [0, 300).
    if (first + 1 < m_areas.size() && m_areas[first + 1].Status == status) {
        m_areas[first].Size += m_areas[first + 1].Size;
        m_areas.erase(at(first + 1));
    }
    if (first > 0 && m_areas[first - 1].Status == status) {
        m_areas[first - 1].Size += m_areas[first].Size;
        m_areas.erase(at(first));
    }
}

LostRanges RescueAreas::Unfinished() const {
    LostRanges lost;
    for (const Area& area : m_areas) {
        if (area.Status != RescueStatus::Finished) {
            lost.Add(area.Pos, area.Size);
        }
    }
    return lost;
}
