#include "queue/FileQueue.h"

#include <utility>

void TFileQueue::Append(std::string fullPath) {
    m_entries.push_back({std::move(fullPath)});
}

void TFileQueue::Reorder(const std::vector<std::size_t>& order) {
    std::vector<tListType> entries;
    entries.reserve(order.size());
    for (const std::size_t index : order) {
        entries.push_back(std::move(m_entries[index]));
    }
    m_entries = std::move(entries);
}

void TFileQueue::deldata(const std::vector<TRowRun>& runs) {
    RemoveRuns(m_entries, runs);
}
