#include "queue/RescueMap.h"

#include <cstdio>

namespace {

std::string Block(std::int64_t offset, std::int64_t length, char status) {
    char line[64];
    std::snprintf(line, sizeof line, "0x%08llX  0x%08llX  %c\n",
                  static_cast<unsigned long long>(offset), static_cast<unsigned long long>(length),
                  status);
    return line;
}

} // namespace

std::string RescueMapText(const LostRanges& lost, std::int64_t size) {
    // The position ddrescue reports is where it stopped; ours is the last bad block.
    const std::int64_t position = lost.Empty() ? 0 : lost.Ranges().back().Offset;
    char status[64];
    std::snprintf(status, sizeof status, "0x%08llX     +               1\n",
                  static_cast<unsigned long long>(position));
    std::string text = "# Mapfile. Created by Velmora\n"
                       "# current_pos  current_status  current_pass\n";
    text += status;
    text += "#      pos        size  status\n";
    std::int64_t next = 0;
    for (const LostRanges::Range& range : lost.Ranges()) {
        if (range.Offset > next) {
            text += Block(next, range.Offset - next, '+');
        }
        text += Block(range.Offset, range.Length, '-');
        next = range.Offset + range.Length;
    }
    if (size > next) {
        text += Block(next, size - next, '+');
    }
    return text;
}
