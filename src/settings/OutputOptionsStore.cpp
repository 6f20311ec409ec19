/*
 * Reads and saves the output options through a TIniFile32 on the option file, each option under
 * its own key in the option section. Saving opens the file at its writable location, so the
 * section's other keys are kept, and each write there rewrites the file.
 */
#include "settings/OutputOptionsStore.h"

#include "platform/BytePaths.h"
#include "settings/IniFiles32.h"
#include "settings/OptionFile.h"

#include <QDir>

namespace {

void WriteAddition(TIniFile32& ini, const char* key, bool on) {
    // Written when on, or when the key already holds a value. A key never turned on stays absent;
    // one already written is set back to 0 when turned off.
    if (on || !ini.ReadString(OptionSection, key, "").empty()) {
        ini.WriteBool(OptionSection, key, on);
    }
}

} // namespace

void LoadOutputOptions(const std::string& programFolder, TOutputOptions& options) {
    const TIniFile32 ini(OptionFileToRead(programFolder));
    options.CreateNewOutputFile = ini.ReadBool(OptionSection, "CreateNewOutputFile", true);
    options.OutputDirOption = ini.ReadInteger(OptionSection, "OutputDirOption", 0);
    // An empty stored folder also gives the default, since ReadString treats an empty value as
    // missing.
    options.OutputDirectory =
        ini.ReadString(OptionSection, "OutputDirectory", DefaultOutputDirectory());
    options.VerifyCopies = ini.ReadBool(OptionSection, "VerifyCopies", false);
    options.SalvageReads = ini.ReadBool(OptionSection, "SalvageReads", false);
    options.ContinueAfterFailure = ini.ReadBool(OptionSection, "ContinueAfterFailure", false);
}

void SaveOutputOptions(const std::string& programFolder, const TOutputOptions& options) {
    TIniFile32 ini(OptionFileToWrite(programFolder));
    ini.WriteBool(OptionSection, "CreateNewOutputFile", options.CreateNewOutputFile);
    ini.WriteInteger(OptionSection, "OutputDirOption", options.OutputDirOption);
    ini.WriteString(OptionSection, "OutputDirectory", options.OutputDirectory);
    WriteAddition(ini, "VerifyCopies", options.VerifyCopies);
    WriteAddition(ini, "SalvageReads", options.SalvageReads);
    WriteAddition(ini, "ContinueAfterFailure", options.ContinueAfterFailure);
}

std::string DefaultOutputDirectory() {
    // HOME's own bytes: QDir::homePath would turn a name that is not UTF-8 into replacement marks.
    std::string home = qgetenv("HOME").toStdString();
    if (home.empty()) {
        return BytesOfText(QDir::homePath());
    }
    // Trailing slashes are removed, but a lone "/" stays: "/home/u//" gives "/home/u".
    while (home.size() > 1 && home.ends_with('/')) {
        home.pop_back();
    }
    return home;
}
