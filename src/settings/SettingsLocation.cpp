#include "settings/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString Local(const std::string& text) {
    return QString::fromLocal8Bit(text.c_str());
}

bool ProgramFolderIsWritable(const std::string& programFolder) {
    return QFileInfo(Local(programFolder)).isWritable();
}

} // namespace

std::string UserSettingsFolder() {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/velmora/")
        .toLocal8Bit()
        .toStdString();
}

std::string SettingsFileToRead(const std::string& programFolder, const std::string& name) {
    const std::string beside = programFolder + name;
    if (ProgramFolderIsWritable(programFolder)) {
        return beside;
    }
    const std::string user = UserSettingsFolder() + name;
    return QFileInfo::exists(Local(user)) ? user : beside;
}

std::string SettingsFileToWrite(const std::string& programFolder, const std::string& name) {
    const std::string beside = programFolder + name;
    if (ProgramFolderIsWritable(programFolder)) {
        return beside;
    }
    const std::string user = UserSettingsFolder() + name;
    // A folder that cannot be made shows up as the write's own error on this path.
    if (!QFileInfo::exists(Local(user)) && QDir().mkpath(Local(UserSettingsFolder())) &&
        QFile::copy(Local(beside), Local(user))) {
        // The shipped copy may be read-only; the user's copy is the user's to change.
        QFile(Local(user))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return user;
}
