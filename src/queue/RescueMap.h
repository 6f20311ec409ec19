#pragma once

#include "platform/LostRanges.h"

#include <cstdint>
#include <string>

// The unreadable ranges of a salvaged input as a GNU ddrescue mapfile, so ddrescuelog and map
// viewers read it: every byte of the first `size` bytes is in one block, "+" read, "-" bad.
std::string RescueMapText(const LostRanges& lost, std::int64_t size);

// Where the map of a copy goes: beside it, the copy's name followed by ".map".
inline std::string RescueMapPath(const std::string& copyPath) {
    return copyPath + ".map";
}
