/*
 * Collects the (pos, size) blocks of a GNU ddrescue mapfile that carry one status character, and
 * sums their sizes. Blank and '#' lines are skipped, and so is the first other line, the
 * current-position line. Each later line is read as pos, size, status.
 */
#include "MapfileBlocks.h"

#include <sstream>

MapfileRanges MapfileBlocks(const std::string& map, char status) {
    MapfileRanges blocks;
    std::istringstream lines(map);
    std::string line;
    // The first line that is not a comment is the current position, not a block.
    bool statusLine = true;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (statusLine) {
            statusLine = false;
            continue;
        }
        std::istringstream fields(line);
        std::string pos;
        std::string size;
        // Starting at 0 means a line whose status field is missing does not match a printable
        // status.
        char blockStatus = 0;
        fields >> pos >> size >> blockStatus;
        if (blockStatus == status) {
            // Base 0 lets stoll read both the 0x hexadecimal form and plain decimal.
            blocks.emplace_back(std::stoll(pos, nullptr, 0), std::stoll(size, nullptr, 0));
        }
    }
    return blocks;
}

std::int64_t MapfileBytes(const MapfileRanges& blocks) {
    std::int64_t sum = 0;
    for (const auto& block : blocks) {
        sum += block.second;
    }
    return sum;
}
