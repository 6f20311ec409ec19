#include "settings/ValidateOutputDirectory.h"

#include <QDir>

bool ValidateOutputDirectory(const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
    // QDir::mkdir creates one level only: it fails when the parent is missing.
    return QDir(folder).exists() || QDir().mkdir(folder);
}
