/*
 * Splits a path after its last slash; no slash leaves Directory empty.
 */
#include "queue/QueuedPath.h"

TQueuedPath SplitQueuedPath(const std::string& fullPath) {
    const std::string::size_type split = fullPath.rfind('/') + 1; // npos + 1 == 0
    return {fullPath.substr(0, split), fullPath.substr(split)};
}
