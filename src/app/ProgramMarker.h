#pragma once

#include <string>

class Registry;

// The key "Software/" + shortName records where the program lies and whether it has started
// on this machine before.
std::string ProgramMarkerKey(const std::string& shortName);

// Writes Path at every start and FirstRun = "false" whenever it holds anything else (compared
// case-sensitively); returns whether this start is the first. Raises the registry's AppError
// when the key cannot be opened, created or written, or FirstRun is not a string.
bool WriteProgramMarker(Registry& registry, const std::string& shortName,
                        const std::string& executablePath);
