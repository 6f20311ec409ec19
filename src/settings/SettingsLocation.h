#pragma once

#include <string>

// Where a settings file that the program writes (option.ini, the skin choice file) lives.
// A program folder that can be written keeps it beside the executable. One that cannot (a
// system-wide install) keeps it in the user's config folder under "velmora/"; until the first
// save there, it is read from the copy shipped in the program folder.

// The file to read: the user's copy once it exists, else the one beside the executable.
std::string SettingsFileToRead(const std::string& programFolder, const std::string& name);

// The file to write. In the user's config folder, the shipped copy is first copied there, so a
// save that changes some keys keeps the others.
std::string SettingsFileToWrite(const std::string& programFolder, const std::string& name);

// The user's settings folder, with a trailing "/".
std::string UserSettingsFolder();
