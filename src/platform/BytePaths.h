#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file system reached by a path's bytes. Qt's own listings pass over names that are not
// UTF-8 (GBK names from older Chinese systems, Latin-1 names from old discs) and its QString
// paths cannot name them, so a name is kept here exactly as the system gives it.

enum class PathKind { Missing, File, Folder, Other };

// What the path leads to, symbolic links followed.
PathKind KindOf(const std::string& path);

struct FolderEntry {
    std::string Name;
    PathKind Kind = PathKind::Missing; // links followed; Missing for a dangling link
    bool Link = false;                 // the entry itself is a symbolic link
    std::int64_t Size = 0;             // of what the entry leads to
    std::int64_t ModifiedSeconds = 0;  // since the epoch, of what the entry leads to
};

// The entries of a folder other than "." and "..", in the system's order; none when it cannot
// be read, and then error, when given, holds the system's reason (an errno value).
std::vector<FolderEntry> ListFolder(const std::string& folder, int* error = nullptr);

// Creates one folder level; false when it cannot be made.
bool MakeFolder(const std::string& path);

// Whether this user may write the file or folder.
bool MayWrite(const std::string& path);

// Bytes <-> text. Paths and the 8-bit texts of the program's files are bytes in the system's code
// page (UTF-8 here); the window shows them as text, each byte that is not valid as a replacement
// mark. This is the one place that converts, so a name keeps its bytes until it is shown.
QString TextOfBytes(std::string_view bytes);
// Text typed or chosen in the window, as bytes in the system's code page.
std::string BytesOfText(QStringView text);
