#include "settings/ValidateOutputDirectory.h"

#include "platform/BytePaths.h"

bool ValidateOutputDirectory(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    // One level only: a missing parent fails.
    return KindOf(folder) == PathKind::Folder || MakeFolder(folder);
}
