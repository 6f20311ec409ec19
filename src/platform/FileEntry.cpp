/*
 * Identifies a path by its folder's device and inode plus its last part, and lists the entries a
 * read of a path goes through.
 */
#include "platform/FileEntry.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

std::optional<FileEntry> EntryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    // "a" has the folder ".", "/a" has "/", and "/x/a" has "/x".
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileEntry{info.st_dev, info.st_ino, path.substr(slash + 1)}; // npos + 1 == 0
}

std::vector<FileEntry> EntriesReadThrough(const std::string& path) {
    std::vector<FileEntry> entries;
    if (const auto own = EntryOf(path)) {
        entries.push_back(*own);
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char target[PATH_MAX];
        // realpath resolves every link on the way, so the second entry is that of the final file,
        // not of an intermediate link.
        if (::realpath(path.c_str(), target) != nullptr) {
            if (const auto final = EntryOf(target)) {
                entries.push_back(*final);
            }
        }
    }
    return entries;
}
