/*
 * Builds mapfile text in a fixed order: the signature, a comment naming the phase, the status line
 * with position, status character and pass, then one line per area in position order.
 */
#include "queue/RescueMap.h"

#include <cstdio>

namespace {

std::string Hex(std::int64_t value) {
    char text[32];
    // Zero-pads to at least eight hex digits after 0x: 4096 gives 0x00001000. Larger values take
    // more digits.
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(value));
    return text;
}

// The comment line that tells a reader what the salvage was doing.
std::string PhaseComment(const RescuePosition& position) {
    // Finished leaves the switch, so the line after it covers that phase.
    switch (position.Phase) {
    case RescueStatus::NonTried:
        return "# Stopped while copying non-tried blocks... Pass " + std::to_string(position.Pass) +
               (position.Backwards ? " (backwards)\n" : " (forwards)\n");
    case RescueStatus::NonTrimmed:
        return "# Stopped while trimming failed blocks...\n";
    case RescueStatus::NonScraped:
        return "# Stopped while scraping failed blocks...\n";
    case RescueStatus::BadSector:
        return "# Stopped while retrying bad sectors...\n";
    case RescueStatus::Finished:
        break;
    }
    return "# Finished\n";
}

} // namespace

std::string RescueMapText(const RescueAreas& areas, const RescuePosition& position) {
    std::string text = RescueMapSignature + PhaseComment(position) +
                       "# current_pos  current_status  current_pass\n";
    // The phase is written as the enum's own character.
    text += Hex(position.Pos) + "     " + static_cast<char>(position.Phase) + "               " +
            std::to_string(position.Pass) + "\n";
    text += "#      pos        size  status\n";
    for (const RescueAreas::Area& area : areas.Areas()) {
        text +=
            Hex(area.Pos) + "  " + Hex(area.Size) + "  " + static_cast<char>(area.Status) + "\n";
    }
    return text;
}
