#pragma once

#include <string>

// True when the folder exists, or could be created one level below an existing parent.
// An empty name never names a folder (it would otherwise mean the current one). The path is
// bytes: a folder whose name is not UTF-8 is found or made under exactly that name.
bool ValidateOutputDirectory(const std::string& folder);
