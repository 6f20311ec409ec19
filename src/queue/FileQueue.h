#pragma once

#include "queue/RowRuns.h"

#include <cstddef>
#include <string>
#include <vector>

// One queued file: its full path exactly as the open dialog returned it.
struct tListType {
    std::string FullPath;
};

// FileQueue: the queued files in the order of the list view's rows.
class TFileQueue final {
public:
    std::size_t Count() const { return m_entries.size(); }
    const tListType& operator[](std::size_t index) const { return m_entries[index]; }

    void Append(std::vector<std::string> fullPaths);
    // The paths that are not queued yet, each once, in their order; alreadyQueued counts the rest.
    std::vector<std::string> NotQueued(std::vector<std::string> fullPaths,
                                       int& alreadyQueued) const;
    // Removes the entries of the merged runs in one pass; the later entries move down.
    void deldata(const std::vector<TRowRun>& runs);
    // Puts the entries in a new order: entry i is the former entry order[i]. order holds every
    // index once.
    void Reorder(const std::vector<std::size_t>& order);

private:
    std::vector<tListType> m_entries;
};
