#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Rows First to Last, both included.
struct TRowRun {
    int First = 0;
    int Last = 0;
    bool operator==(const TRowRun&) const = default;
};

// The same rows as runs in order, none overlapping or touching another.
std::vector<TRowRun> MergedRuns(std::vector<TRowRun> runs);
// The rows of 0..count-1 outside the merged runs.
std::vector<TRowRun> ComplementRuns(const std::vector<TRowRun>& merged, int count);

// Removes the items of the merged runs in one pass; the later items move down.
template <class T> void RemoveRuns(std::vector<T>& items, const std::vector<TRowRun>& runs) {
    std::size_t kept = 0;
    std::size_t next = 0;
    auto keepUpTo = [&](std::size_t end) {
        for (; next < end; ++next, ++kept) {
            if (kept != next) {
                items[kept] = std::move(items[next]);
            }
        }
    };
    for (const TRowRun& run : runs) {
        keepUpTo(static_cast<std::size_t>(run.First));
        next = static_cast<std::size_t>(run.Last) + 1;
    }
    keepUpTo(items.size());
    items.resize(kept);
}

// Puts the items in a new order in place: item i becomes the former item order[i]. order holds
// every index once. Each cycle of the order is followed once, so no second vector is made.
template <class T> void PutInOrder(std::vector<T>& items, const std::vector<std::size_t>& order) {
    std::vector<bool> placed(items.size());
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (placed[start]) {
            continue;
        }
        T first = std::move(items[start]);
        std::size_t at = start;
        for (std::size_t from = order[at]; from != start; at = from, from = order[at]) {
            items[at] = std::move(items[from]);
            placed[at] = true;
        }
        items[at] = std::move(first);
        placed[at] = true;
    }
}
