#pragma once

#include "platform/MediaCalls.h"

#include <QtGlobal>
#include <string>

// A new file beside a final name that takes that name only when it is put in place. It has no
// name (O_TMPFILE) or, where the file system cannot do that, a short hidden one of our own
// pattern whatever the final name's length, so a name at the length limit still gets one.
// The file is locked while this program holds it: a run killed on a file system without
// unnamed files leaves a hidden file that no live process holds, and RemoveLeftovers can tell
// it from one that is still being written.
class TemporaryFile final {
public:
    TemporaryFile() = default;
    // Gives the file up when it was not put in place: nothing is left behind.
    ~TemporaryFile();
    Q_DISABLE_COPY_MOVE(TemporaryFile)

    // Makes the file in the folder of path, open for reading and writing; 0, or the errno.
    int Create(const std::string& path, MediaCalls& calls = MediaCalls::System());
    int Descriptor() const { return m_fd; }
    // Closes the file and renames it over path, following no link there; 0, or the errno, and
    // then the file is gone.
    int PutInPlace(const std::string& path);
    void Discard();

    // Removes the hidden files of our pattern in folder that no live process holds.
    static void RemoveLeftovers(const std::string& folder);

private:
    int CreateHidden();
    // Links the unnamed file in under a hidden name, for the rename.
    int LinkHidden();

    std::string m_folder;
    int m_fd = -1;
    // The file's name until it is put in place; empty while it has none.
    std::string m_hiddenPath;
};
