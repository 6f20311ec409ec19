#pragma once

#include "settings/OutputOptions.h"

#include <string>

// The output options in section "option" of ProgramFolder + "option.ini". Missing or
// unreadable entries give the defaults: copies on, beside the inputs, the user's home folder.
// Only the output keys are read or written; the section's other keys stay as they are.
// VerifyCopies, SalvageReads and ContinueAfterFailure (default 0) are written once on or once
// in the file, so a user who never turns them on keeps a file with the three original keys only.
void LoadOutputOptions(const std::string& programFolder, TOutputOptions& options);
void SaveOutputOptions(const std::string& programFolder, const TOutputOptions& options);

// The default output folder: the user's home folder, its path's bytes as HOME gives them.
std::string DefaultOutputDirectory();
