#pragma once

#include "settings/OutputOptions.h"

#include <string>

// The output options in section "option" of ProgramFolder + "option.ini". Missing or
// unreadable entries give the defaults: copies on, beside the inputs, the user's home folder.
// Only the three output keys are read or written; the section's other keys stay as they are.
void LoadOutputOptions(const std::string& programFolder, TOutputOptions& options);
void SaveOutputOptions(const std::string& programFolder, const TOutputOptions& options);

// The default output folder: the user's home folder.
std::string DefaultOutputDirectory();
