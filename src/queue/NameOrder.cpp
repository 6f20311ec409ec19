#include "queue/NameOrder.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace {

// A distinct name's sort key: its case-folded text in UTF-8, whose byte order is the order of
// the characters. The first sixteen bytes are kept beside it, so that most comparisons never
// leave the array being sorted.
struct TSortKey {
    std::uint64_t Prefix;
    std::uint64_t Prefix2;
    std::uint32_t Offset;
    std::uint32_t Length;
    std::uint32_t Name;
};

bool IsAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendFolded(std::string_view name, std::string& keys) {
    if (IsAscii(name)) {
        const std::size_t start = keys.size();
        keys += name;
        std::transform(keys.begin() + static_cast<std::ptrdiff_t>(start), keys.end(),
                       keys.begin() + static_cast<std::ptrdiff_t>(start), [](char c) {
                           return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                       });
        return;
    }
    keys += QString::fromLocal8Bit(name.data(), static_cast<qsizetype>(name.size()))
                .toCaseFolded()
                .toStdString();
}

std::uint64_t PrefixOf(std::string_view key) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    return prefix;
}

// The indexes of the distinct names in sort order.
std::vector<std::uint32_t> SortedDistinct(const std::vector<std::string_view>& distinct,
                                          bool descending) {
    // Folding keeps the length of ASCII names; others may grow a little.
    std::size_t length = 0;
    for (const std::string_view name : distinct) {
        length += name.size();
    }
    std::string keys;
    keys.reserve(length + length / 8);
    std::vector<TSortKey> sortKeys;
    sortKeys.reserve(distinct.size());
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        const std::size_t offset = keys.size();
        AppendFolded(distinct[i], keys);
        const std::string_view key(keys.data() + offset, keys.size() - offset);
        sortKeys.push_back({PrefixOf(key),
                            PrefixOf(key.substr(std::min<std::size_t>(8, key.size()))),
                            static_cast<std::uint32_t>(offset),
                            static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(i)});
    }
    std::sort(sortKeys.begin(), sortKeys.end(), [&](const TSortKey& a, const TSortKey& b) {
        int order = 0;
        if (a.Prefix != b.Prefix) {
            order = a.Prefix < b.Prefix ? -1 : 1;
        } else if (a.Prefix2 != b.Prefix2) {
            order = a.Prefix2 < b.Prefix2 ? -1 : 1;
        } else {
            const std::string_view keyA(keys.data() + a.Offset, a.Length);
            order = keyA.compare(std::string_view(keys.data() + b.Offset, b.Length));
            if (order == 0) {
                order = distinct[a.Name].compare(distinct[b.Name]);
            }
        }
        return descending ? order > 0 : order < 0;
    });
    std::vector<std::uint32_t> sorted;
    sorted.reserve(sortKeys.size());
    for (const TSortKey& sortKey : sortKeys) {
        sorted.push_back(sortKey.Name);
    }
    return sorted;
}

// Each name's distinct name, found through an open-addressing table: no allocation per name.
class TDistinctNames final {
public:
    explicit TDistinctNames(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < 2 * count) {
            capacity *= 2;
        }
        m_slots.assign(capacity, Empty);
        Names.reserve(count);
    }
    std::uint32_t Of(std::string_view name) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>()(name) & mask;;
             slot = (slot + 1) & mask) {
            if (m_slots[slot] == Empty) {
                m_slots[slot] = static_cast<std::uint32_t>(Names.size());
                Names.push_back(name);
                return m_slots[slot];
            }
            if (Names[m_slots[slot]] == name) {
                return m_slots[slot];
            }
        }
    }

    std::vector<std::string_view> Names;

private:
    static constexpr std::uint32_t Empty = UINT32_MAX;
    std::vector<std::uint32_t> m_slots;
};

} // namespace

// Folders repeat for every file in them: each distinct name is sorted once, and the rows go
// to their name's place in one counting pass, which keeps equal names in their order.
std::vector<std::size_t> NameOrder(const std::vector<std::string_view>& names, bool descending) {
    TDistinctNames distinct(names.size());
    std::vector<std::uint32_t> groupOf(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        groupOf[i] = distinct.Of(names[i]);
    }
    const std::vector<std::uint32_t> sorted = SortedDistinct(distinct.Names, descending);
    // start[p]: where the rows of the p-th name in order begin.
    std::vector<std::uint32_t> place(sorted.size());
    for (std::size_t p = 0; p < sorted.size(); ++p) {
        place[sorted[p]] = static_cast<std::uint32_t>(p);
    }
    std::vector<std::size_t> start(sorted.size() + 1, 0);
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
