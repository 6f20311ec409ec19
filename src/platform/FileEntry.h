#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A name in a folder, with the folder told by its identity on disk rather than by its
// spelling: "/a/b", "/a/./b" and "/link-to-a/b" are one entry.
struct FileEntry {
    std::uint64_t Device = 0;
    std::uint64_t Folder = 0;
    std::string Name;
    auto operator<=>(const FileEntry&) const = default;
};

// The entry a path names, its last part not followed; none when its folder cannot be found.
std::optional<FileEntry> EntryOf(const std::string& path);

// The entries whose replacement would change what a read of the path gets: its own and, when
// it is a symbolic link, that of the file it leads to.
std::vector<FileEntry> EntriesReadThrough(const std::string& path);
