#pragma once

#include <optional>
#include <string>
#include <string_view>

// Replaces the file at path with bytes through a temporary file in the same folder (see
// TemporaryFile) that is renamed over it, so a crash or a full disk during the write leaves
// the old file whole.
// An existing file keeps its permission bits; a file that may not be written is not replaced.
// Returns the system's description of the cause when the file cannot be written.
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view bytes);
