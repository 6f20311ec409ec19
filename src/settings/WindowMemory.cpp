/*
 * Loads and saves the window memory in its own file. It reads through TIniFile32 but writes the
 * whole file as text built here. Saving writes only the MainForm section, so any other content the
 * file held is dropped.
 */
#include "settings/WindowMemory.h"

#include "platform/AppError.h"
#include "platform/AtomicFileWrite.h"
#include "settings/IniFiles32.h"
#include "settings/SettingsLocation.h"

namespace {

const char* const Section = "MainForm";

// The INI store ends a line at a line break and trims blanks and control bytes off a value's
// ends: a folder with any of those would come back as another.
bool ComesBackExactly(const std::string& folder) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    return !folder.empty() && folder.find_first_of("\r\n") == std::string::npos &&
           !blank(folder.front()) && !blank(folder.back());
}

} // namespace

TWindowMemory LoadWindowMemory(const std::string& programFolder) {
    const TIniFile32 ini(SettingsFileToRead(programFolder, WindowMemoryFileName));
    TWindowMemory memory;
    memory.Width = ini.ReadInteger(Section, "Width", 0);
    memory.Height = ini.ReadInteger(Section, "Height", 0);
    // Position and maximized state count only with a positive size. E.g. Width 800 with Height 0
    // resets both to 0, and Left, Top and Maximized keep their defaults.
    if (memory.Width > 0 && memory.Height > 0) {
        memory.Left = ini.ReadInteger(Section, "Left", 0);
        memory.Top = ini.ReadInteger(Section, "Top", 0);
        memory.Maximized = ini.ReadBool(Section, "Maximized", false);
    } else {
        memory.Width = 0;
        memory.Height = 0;
    }
    memory.AddFolder = ini.ReadString(Section, "AddFolder", "");
    return memory;
}

void SaveWindowMemory(const std::string& programFolder, const TWindowMemory& memory) {
    std::string text = "[";
    text += Section;
    text += "]\r\n";
    const auto line = [&text](const char* key, const std::string& value) {
        text += key;
        text += '=';
        text += value;
        text += "\r\n";
    };
    // The position lines are left out without a positive size, matching the load, which ignores
    // them in that case.
    if (memory.Width > 0 && memory.Height > 0) {
        line("Left", std::to_string(memory.Left));
        line("Top", std::to_string(memory.Top));
        line("Width", std::to_string(memory.Width));
        line("Height", std::to_string(memory.Height));
        line("Maximized", memory.Maximized ? "1" : "0");
    }
    // An empty folder is left out too; it reads back as empty all the same.
    if (ComesBackExactly(memory.AddFolder)) {
        line("AddFolder", memory.AddFolder);
    }
    // SettingsFileToWrite may first create the user folder and copy the shipped file there; that
    // copy is then replaced whole.
    const std::string path = SettingsFileToWrite(programFolder, WindowMemoryFileName);
    if (const std::optional<std::string> reason = WriteFileAtomically(path, text)) {
        throw CannotCreateFileError(path, *reason);
    }
}
