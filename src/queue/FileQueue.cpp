#include "queue/FileQueue.h"

#include <iterator>

void TFileQueue::Append(std::string fullPath) {
    m_entries.push_back({std::move(fullPath)});
}

void TFileQueue::deldata(std::size_t index) {
    m_entries.erase(std::next(m_entries.begin(), static_cast<std::ptrdiff_t>(index)));
}
