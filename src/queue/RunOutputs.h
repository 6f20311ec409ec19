#pragma once

#include "platform/FileEntry.h"

#include <functional>
#include <map>
#include <set>
#include <string>

// What a copy's name begins with.
inline constexpr char CopyPrefix[] = "[Fixed]";

// The files one fix run has written, so that a later row never replaces one of them with the
// copy of another input: that copy gets a numbered name instead, "[Fixed]clip (2).mp4", then
// (3) and on. A row of the same input, the same file queued twice, rewrites its own copy.
// Files from earlier runs are replaced as always.
class TRunOutputs final {
public:
    // isQueued tells whether a path names one of the run's inputs; numbered names skip those.
    explicit TRunOutputs(std::function<bool(const std::string&)> isQueued);

    // At the start of a run: nothing written yet.
    void Clear();
    // The path for the copy of input: usual, or the first numbered one free of the files this
    // run wrote for other inputs. withMap: the map beside the copy must be free as well.
    std::string CopyPath(const std::string& usual, const std::string& input, bool withMap) const;
    // Records a file the run wrote for input.
    void Wrote(const std::string& path, const std::string& input);
    // Whether the run wrote a file at path for another input than this one.
    bool WroteForOther(const std::string& path, const std::string& input) const;
    // After a copy without losses was put in place: the map of the copy it replaced, from an
    // earlier run, would list losses the copy does not have. Never a queued file, nor one this
    // run wrote for another input, nor a file that is no map.
    void RemoveStaleMap(const std::string& copyPath, const std::string& input) const;
    // Before the run writes into a folder for the first time: the temporary files of runs
    // that were killed there go.
    void EnterFolderOf(const std::string& path);

    // usual with " (n)" before the extension of the input's name: "[Fixed]clip.mp4" gives
    // "[Fixed]clip (2).mp4", "[Fixed].hidden" gives "[Fixed].hidden (2)".
    static std::string NumberedPath(const std::string& usual, int n);

private:
    std::function<bool(const std::string&)> m_isQueued;
    // Each file written, by its entry, with the entry of the input it was written for.
    std::map<FileEntry, FileEntry> m_written;
    std::set<FileEntry> m_foldersCleaned;
};
