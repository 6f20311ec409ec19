#include "queue/NameOrder.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

// Sorting 100,000 names is mostly memory: every buffer here is a few bytes a name, and an ASCII
// name, the usual one, is folded while it is compared instead of copied folded.

namespace {

// A distinct name's sort key: its case-folded text in UTF-8, whose byte order is the order of
// the characters. The first sixteen bytes are kept beside it, so that most comparisons never
// leave the array being sorted. An ASCII name is its own key, folded as it is read; another
// name's key lies in the folded keys, flagged in Offset.
struct TSortKey {
    std::uint64_t Prefix;
    std::uint64_t Prefix2;
    std::uint32_t Offset;
    std::uint32_t Length;
    std::uint32_t Name;
};

constexpr std::uint32_t FoldedKey = 0x80000000u;

bool IsAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

unsigned char FoldAscii(char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Folded keys are lower case already, so folding both sides again changes nothing of them.
int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = FoldAscii(a[i]);
        const unsigned char y = FoldAscii(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::uint64_t PrefixOf(std::string_view key, std::size_t from) {
    std::uint64_t prefix = 0;
    for (std::size_t i = from; i < from + 8; ++i) {
        prefix = (prefix << 8) | (i < key.size() ? FoldAscii(key[i]) : 0u);
    }
    return prefix;
}

// Each name's distinct name, found through an open-addressing table: no allocation per name.
// A distinct name is known by the first of the names that spell it.
class TDistinctNames final {
public:
    explicit TDistinctNames(const std::vector<std::string_view>& names) : m_names(names) {
        std::size_t capacity = 16;
        while (capacity < 2 * names.size()) {
            capacity *= 2;
        }
        m_slots.assign(capacity, Empty);
    }
    std::uint32_t Of(std::uint32_t index) {
        const std::string_view name = m_names[index];
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>()(name) & mask;;
             slot = (slot + 1) & mask) {
            if (m_slots[slot] == Empty) {
                m_slots[slot] = static_cast<std::uint32_t>(First.size());
                First.push_back(index);
                return m_slots[slot];
            }
            if (m_names[First[m_slots[slot]]] == name) {
                return m_slots[slot];
            }
        }
    }

    std::vector<std::uint32_t> First;

private:
    static constexpr std::uint32_t Empty = UINT32_MAX;
    const std::vector<std::string_view>& m_names;
    std::vector<std::uint32_t> m_slots;
};

// Where each distinct name comes in sort order.
std::vector<std::uint32_t> DistinctPlaces(const std::vector<std::string_view>& names,
                                          const std::vector<std::uint32_t>& first,
                                          bool descending) {
    std::string folded;
    std::vector<TSortKey> sortKeys;
    sortKeys.reserve(first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::string_view name = names[first[i]];
        std::uint32_t offset = 0;
        std::string_view key = name;
        if (!IsAscii(name)) {
            offset = FoldedKey | static_cast<std::uint32_t>(folded.size());
            folded += QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()))
                          .toCaseFolded()
                          .toStdString();
            key = std::string_view(folded).substr(offset & ~FoldedKey);
        }
        sortKeys.push_back({PrefixOf(key, 0), PrefixOf(key, 8), offset,
                            static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(i)});
    }
    const auto keyOf = [&](const TSortKey& sortKey) {
        if ((sortKey.Offset & FoldedKey) != 0) {
            return std::string_view(folded.data() + (sortKey.Offset & ~FoldedKey), sortKey.Length);
        }
        return names[first[sortKey.Name]];
    };
    std::sort(sortKeys.begin(), sortKeys.end(), [&](const TSortKey& a, const TSortKey& b) {
        int order = 0;
        if (a.Prefix != b.Prefix) {
            order = a.Prefix < b.Prefix ? -1 : 1;
        } else if (a.Prefix2 != b.Prefix2) {
            order = a.Prefix2 < b.Prefix2 ? -1 : 1;
        } else {
            order = CompareFolded(keyOf(a), keyOf(b));
            if (order == 0) {
                order = names[first[a.Name]].compare(names[first[b.Name]]);
            }
        }
        return descending ? order > 0 : order < 0;
    });
    std::vector<std::uint32_t> place(sortKeys.size());
    for (std::size_t p = 0; p < sortKeys.size(); ++p) {
        place[sortKeys[p].Name] = static_cast<std::uint32_t>(p);
    }
    return place;
}

} // namespace

// Folders repeat for every file in them: each distinct name is sorted once, and the rows go
// to their name's place in one counting pass, which keeps equal names in their order.
std::vector<std::size_t> NameOrder(const std::vector<std::string_view>& names, bool descending) {
    TDistinctNames distinct(names);
    std::vector<std::uint32_t> groupOf(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        groupOf[i] = distinct.Of(static_cast<std::uint32_t>(i));
    }
    const std::vector<std::uint32_t> place = DistinctPlaces(names, distinct.First, descending);
    // start[p]: where the rows of the p-th name in order begin.
    std::vector<std::uint32_t> start(place.size() + 1, 0);
    for (const std::uint32_t group : groupOf) {
        ++start[place[group] + 1];
    }
    for (std::size_t p = 1; p < start.size(); ++p) {
        start[p] += start[p - 1];
    }
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        order[start[place[groupOf[i]]]++] = i;
    }
    return order;
}
