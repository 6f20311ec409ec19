/*
 * Chooses where a settings file is read from and written to. It stays beside the program when
 * MayWrite allows the program folder, and otherwise goes in the user's config folder. Before the
 * first write there, the folder is created and the shipped file is copied into it.
 */
#include "settings/SettingsLocation.h"

#include "platform/AppError.h"
#include "platform/BytePaths.h"

#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string UserSettingsFolder() {
    return BytesOfText(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       "/velmora/");
}

std::string SettingsFileToRead(const std::string& programFolder, const std::string& name) {
    const std::string beside = programFolder + name;
    if (MayWrite(programFolder)) {
        return beside;
    }
    const std::string user = UserSettingsFolder() + name;
    std::error_code error;
    // An existence check that fails counts as missing, so reading falls back to the shipped copy.
    return fs::exists(user, error) ? user : beside;
}

std::string SettingsFileToWrite(const std::string& programFolder, const std::string& name) {
    const std::string beside = programFolder + name;
    if (MayWrite(programFolder)) {
        return beside;
    }
    const std::string folder = UserSettingsFolder();
    const std::string user = folder + name;
    std::error_code error;
    if (fs::exists(user, error)) {
        return user;
    }
    // The write that follows would only see the folder missing; the cause is here.
    fs::create_directories(folder, error);
    if (error) {
        throw AppError("Cannot create folder \"" + folder + "\". " + error.message());
    }
    // If the shipped copy is missing or cannot be copied, the error is let pass and the user's
    // path is returned all the same.
    if (fs::copy_file(beside, user, error)) {
        // The shipped copy may be read-only; the user's copy is the user's to change.
        fs::permissions(user,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read,
                        error);
    }
    return user;
}
