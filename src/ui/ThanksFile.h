#pragma once

#include <string>
#include <vector>

// ProgramFolder + ShortName + "_thank.txt".
std::string ThanksFileName(const std::string& programFolder, const std::string& shortName);
// True when the thanks file is there as a file.
bool ThanksFileExists(const std::string& fileName);
// The lines to show, in file order: every line except those whose first two characters are
// "//". Raises AppError when the file cannot be opened or read.
std::vector<std::string> ReadThanksLines(const std::string& fileName);
