#pragma once

#include "settings/SettingsLocation.h"

#include <string>

// "option.ini" beside the program holds, in one section, both the output options and the
// media preferences; each side reads and writes only its own keys.
inline const char* const OptionSection = "option";
inline const char* const OptionFileName = "option.ini";

inline std::string OptionFileToRead(const std::string& programFolder) {
    return SettingsFileToRead(programFolder, OptionFileName);
}

inline std::string OptionFileToWrite(const std::string& programFolder) {
    return SettingsFileToWrite(programFolder, OptionFileName);
}
