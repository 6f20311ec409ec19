#include "settings/OutputOptionsStore.h"

#include "settings/IniFiles32.h"

#include <QDir>

namespace {

const char* const Section = "option";

std::string OptionFile(const std::string& programFolder) {
    return programFolder + "option.ini";
}

} // namespace

void LoadOutputOptions(const std::string& programFolder, TOutputOptions& options) {
    const TIniFile32 ini(OptionFile(programFolder));
    options.CreateNewOutputFile = ini.ReadBool(Section, "CreateNewOutputFile", true);
    options.OutputDirOption = ini.ReadInteger(Section, "OutputDirOption", 0);
    options.OutputDirectory = ini.ReadString(Section, "OutputDirectory", DefaultOutputDirectory());
}

void SaveOutputOptions(const std::string& programFolder, const TOutputOptions& options) {
    TIniFile32 ini(OptionFile(programFolder));
    ini.WriteBool(Section, "CreateNewOutputFile", options.CreateNewOutputFile);
    ini.WriteInteger(Section, "OutputDirOption", options.OutputDirOption);
    ini.WriteString(Section, "OutputDirectory", options.OutputDirectory);
}

std::string DefaultOutputDirectory() {
    return QDir::homePath().toLocal8Bit().toStdString();
}
