#pragma once

#include <string>
#include <string_view>

// Removes the regular file at path when its first bytes are prefix, so that a file of ours is
// told from a user's file of the same name. A link at the path is left as it is.
void RemoveFileStartingWith(const std::string& path, std::string_view prefix);
