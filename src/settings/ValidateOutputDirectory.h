#pragma once

#include <QString>

// True when the folder exists, or could be created one level below an existing parent.
// An empty name never names a folder (it would otherwise mean the current one).
bool ValidateOutputDirectory(const QString& folder);
