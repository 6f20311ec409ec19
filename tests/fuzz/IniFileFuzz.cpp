// The INI store reads any bytes; a value written is read back the same, also after reopening.

#include "FuzzFile.h"
#include "platform/AppError.h"
#include "settings/IniFiles32.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Section and key names taken from the input itself, so the reads meet the parsed lines.
// Names are C strings to the store, as a NUL ends the file's text.
void NamesOf(std::string_view text, std::vector<std::string>& sections,
             std::vector<std::string>& keys) {
    text = text.substr(0, text.find('\0'));
    std::size_t start = 0;
    while (start < text.size() && sections.size() + keys.size() < 32) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        const std::size_t close = line.find(']');
        if (!line.empty() && line.front() == '[' && close != std::string_view::npos) {
            sections.emplace_back(line.substr(1, close - 1));
        } else if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            keys.emplace_back(line.substr(0, equals));
        }
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("option.ini", data, size);
    std::vector<std::string> sections{"Option"};
    std::vector<std::string> keys{"OutputDir"};
    NamesOf(std::string_view(reinterpret_cast<const char*>(data), size), sections, keys);
    try {
        TIniFile32 ini(path);
        std::string value;
        for (const std::string& section : sections) {
            for (const std::string& key : keys) {
                value = ini.ReadString(section, key, "");
                ini.ReadInteger(section, key, 0);
                ini.ReadBool(section, key, false);
            }
        }
        const std::string section = sections.back();
        ini.WriteString(section, "FuzzKey", value);
        ini.WriteInteger(section, "FuzzNumber", std::int32_t(size));
        // An empty value reads as the default.
        const std::string expected = value.empty() ? "-" : value;
        if (ini.ReadString(section, "FuzzKey", "-") != expected) {
            FuzzFailure("a written value reads back different");
        }
        TIniFile32 reopened(path);
        if (reopened.ReadString(section, "FuzzKey", "-") != expected ||
            reopened.ReadInteger(section, "FuzzNumber", -1) != std::int32_t(size)) {
            FuzzFailure("a written value reads back different after reopening");
        }
    } catch (const AppError&) {
    }
    return 0;
}
