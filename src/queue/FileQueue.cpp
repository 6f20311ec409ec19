#include "queue/FileQueue.h"

#include <string_view>
#include <unordered_set>
#include <utility>

void TFileQueue::Append(std::vector<std::string> fullPaths) {
    m_entries.reserve(m_entries.size() + fullPaths.size());
    for (std::string& fullPath : fullPaths) {
        m_entries.push_back({std::move(fullPath)});
    }
}

std::vector<std::string> TFileQueue::NotQueued(std::vector<std::string> fullPaths,
                                               int& alreadyQueued) const {
    std::unordered_set<std::string_view> queued;
    queued.reserve(m_entries.size() + fullPaths.size());
    for (const tListType& entry : m_entries) {
        queued.insert(entry.FullPath);
    }
    std::vector<std::string> fresh;
    // Reserved whole: the set holds views of its strings.
    fresh.reserve(fullPaths.size());
    alreadyQueued = 0;
    for (std::string& path : fullPaths) {
        if (queued.contains(path)) {
            ++alreadyQueued;
        } else {
            fresh.push_back(std::move(path));
            queued.insert(fresh.back());
        }
    }
    return fresh;
}

void TFileQueue::Reorder(const std::vector<std::size_t>& order) {
    PutInOrder(m_entries, order);
}

void TFileQueue::deldata(const std::vector<TRowRun>& runs) {
    RemoveRuns(m_entries, runs);
}
