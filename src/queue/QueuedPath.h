#pragma once

#include <string>

// A queued path split at its last "/": Directory keeps the separator, so Directory + File
// is the whole path again.
struct TQueuedPath {
    std::string Directory;
    std::string File;
};

TQueuedPath SplitQueuedPath(const std::string& fullPath);
