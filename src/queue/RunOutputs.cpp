#include "queue/RunOutputs.h"

#include "platform/FileStartingWith.h"
#include "platform/TemporaryFile.h"
#include "queue/RescueMap.h"

#include <cstring>

TRunOutputs::TRunOutputs(std::function<bool(const std::string&)> isQueued)
    : m_isQueued(std::move(isQueued)) {}

void TRunOutputs::Clear() {
    m_written.clear();
    m_foldersCleaned.clear();
}

std::string TRunOutputs::CopyPath(const std::string& usual, const std::string& input,
                                  bool withMap) const {
    const auto free = [&](const std::string& path) {
        return !WroteForOther(path, input) &&
               !(withMap && WroteForOther(RescueMapPath(path), input));
    };
    if (free(usual)) {
        return usual;
    }
    // Every name taken is a file written or queued, so a free one comes within their number.
    for (int n = 2;; ++n) {
        const std::string numbered = NumberedPath(usual, n);
        if (free(numbered) && !m_isQueued(numbered) &&
            !(withMap && m_isQueued(RescueMapPath(numbered)))) {
            return numbered;
        }
    }
}

void TRunOutputs::Wrote(const std::string& path, const std::string& input) {
    const std::optional<FileEntry> written = EntryOf(path);
    const std::optional<FileEntry> from = EntryOf(input);
    if (written && from) {
        m_written[*written] = *from;
    }
}

bool TRunOutputs::WroteForOther(const std::string& path, const std::string& input) const {
    const std::optional<FileEntry> entry = EntryOf(path);
    if (!entry) {
        return false;
    }
    const auto found = m_written.find(*entry);
    return found != m_written.end() && EntryOf(input) != found->second;
}

void TRunOutputs::RemoveStaleMap(const std::string& copyPath, const std::string& input) const {
    const std::string map = RescueMapPath(copyPath);
    if (!m_isQueued(map) && !WroteForOther(map, input)) {
        RemoveFileStartingWith(map, RescueMapSignature);
    }
}

void TRunOutputs::EnterFolderOf(const std::string& path) {
    std::optional<FileEntry> folder = EntryOf(path);
    if (!folder) {
        return;
    }
    folder->Name.clear();
    if (m_foldersCleaned.insert(*folder).second) {
        const std::string::size_type slash = path.rfind('/');
        TemporaryFile::RemoveLeftovers(slash == std::string::npos ? std::string(".")
                                       : slash == 0               ? std::string("/")
                                                                  : path.substr(0, slash));
    }
}

std::string TRunOutputs::NumberedPath(const std::string& usual, int n) {
    const std::string::size_type slash = usual.rfind('/');
    const std::string::size_type nameStart =
        (slash == std::string::npos ? 0 : slash + 1) + std::strlen(CopyPrefix);
    const std::string::size_type dot = usual.rfind('.');
    // A dot that begins the input's name starts no extension.
    const std::string::size_type end =
        dot == std::string::npos || dot <= nameStart ? usual.size() : dot;
    return usual.substr(0, end) + " (" + std::to_string(n) + ")" + usual.substr(end);
}
