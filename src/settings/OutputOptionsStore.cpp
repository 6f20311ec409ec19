#include "settings/OutputOptionsStore.h"

#include "settings/IniFiles32.h"
#include "settings/OptionFile.h"

#include <QDir>

void LoadOutputOptions(const std::string& programFolder, TOutputOptions& options) {
    const TIniFile32 ini(OptionFilePath(programFolder));
    options.CreateNewOutputFile = ini.ReadBool(OptionSection, "CreateNewOutputFile", true);
    options.OutputDirOption = ini.ReadInteger(OptionSection, "OutputDirOption", 0);
    options.OutputDirectory =
        ini.ReadString(OptionSection, "OutputDirectory", DefaultOutputDirectory());
}

void SaveOutputOptions(const std::string& programFolder, const TOutputOptions& options) {
    TIniFile32 ini(OptionFilePath(programFolder));
    ini.WriteBool(OptionSection, "CreateNewOutputFile", options.CreateNewOutputFile);
    ini.WriteInteger(OptionSection, "OutputDirOption", options.OutputDirOption);
    ini.WriteString(OptionSection, "OutputDirectory", options.OutputDirectory);
}

std::string DefaultOutputDirectory() {
    return QDir::homePath().toLocal8Bit().toStdString();
}
