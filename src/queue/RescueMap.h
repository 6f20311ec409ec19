#pragma once

#include "queue/RescueAreas.h"

#include <string>

// A salvage's areas as a GNU ddrescue mapfile, so ddrescuelog and map viewers read it: the
// status line says where the salvage finished or was stopped, and every byte of the input is in
// one block with its status ('?' not tried, '*' not trimmed, '/' not scraped, '-' bad, '+' read).
std::string RescueMapText(const RescueAreas& areas, const RescuePosition& position);

// The first line of every map we write: what tells our maps from other files.
inline constexpr char RescueMapSignature[] = "# Mapfile. Created by Velmora\n";

// Where the map of a copy goes: beside it, the copy's name followed by ".map".
inline std::string RescueMapPath(const std::string& copyPath) {
    return copyPath + ".map";
}
