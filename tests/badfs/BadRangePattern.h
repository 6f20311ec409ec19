#pragma once

#include <cstdint>

// The byte the bad-range file system serves at each offset: varied, so a misplaced or
// repeated block never passes as the right one.
inline unsigned char BadRangeByte(std::int64_t offset) {
    return static_cast<unsigned char>((offset * 131 + offset / 4093) & 0xff);
}
