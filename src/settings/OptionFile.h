#pragma once

#include <string>

// "option.ini" beside the program holds, in one section, both the output options and the
// media preferences; each side reads and writes only its own keys.
inline const char* const OptionSection = "option";

inline std::string OptionFilePath(const std::string& programFolder) {
    return programFolder + "option.ini";
}
