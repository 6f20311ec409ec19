#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Reading a GNU ddrescue mapfile, ours or ddrescue's own, to compare what each rescued.
using MapfileRanges = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The blocks of the mapfile text with the given status, as (pos, size) pairs.
MapfileRanges MapfileBlocks(const std::string& map, char status);
std::int64_t MapfileBytes(const MapfileRanges& blocks);
