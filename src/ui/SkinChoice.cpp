/*
 * Names skin files and the per-program choice file, loads and saves the chosen skin name through
 * an INI store, lists a skins folder as rows headed by "Default", and tracks which selection was
 * last previewed. SkinChoiceFilePath only joins the program folder and the file name. Load and
 * save pass the same name through SettingsFileToRead and SettingsFileToWrite.
 */
#include "ui/SkinChoice.h"

#include "platform/AppError.h"
#include "platform/BytePaths.h"
#include "settings/IniFiles32.h"
#include "settings/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr const char* SkinSection = "data";
constexpr const char* SkinKey = "skinfile";
// LoadSkinName returns this when nothing is saved; it differs from DefaultSkinName.
constexpr const char* FirstRunSkin = "1";
// The extension is matched as written, since the program opens SkinName + ".ssk" exactly.
constexpr const char* SkinExtension = ".ssk";

std::string SkinChoiceFileName(const std::string& shortName) {
    return shortName + "_skinfile.ini";
}

} // namespace

bool IsDefaultSkin(const std::string& skinName) {
    // The comparison is exact and case-sensitive, so "default" is an ordinary skin name.
    return skinName == DefaultSkinName;
}

std::string SkinFilePath(const std::string& programFolder, const std::string& skinName) {
    return programFolder + "skins/" + skinName + SkinExtension;
}

std::string SkinChoiceFilePath(const std::string& programFolder, const std::string& shortName) {
    return programFolder + SkinChoiceFileName(shortName);
}

std::string LoadSkinName(const std::string& programFolder, const std::string& shortName) {
    // Beside the program, or in the user's config folder when the program folder is read-only.
    const TIniFile32 store(SettingsFileToRead(programFolder, SkinChoiceFileName(shortName)));
    return store.ReadString(SkinSection, SkinKey, FirstRunSkin);
}

void SaveSkinName(const std::string& programFolder, const std::string& shortName,
                  const std::string& skinName) {
    TIniFile32 store(SettingsFileToWrite(programFolder, SkinChoiceFileName(shortName)));
    store.WriteString(SkinSection, SkinKey, skinName);
}

std::vector<std::string> OtherSkinRows(const std::string& skinsFolder) {
    const QString folder = TextOfBytes(skinsFolder);
    const QFileInfo info(folder);
    // isDir is also false for a plain file at this path, so that case gets the "does not exist"
    // message.
    if (!info.isDir()) {
        throw AppError("Cannot open folder \"" + skinsFolder + "\". The folder does not exist.");
    }
    if (!info.isReadable()) {
        throw AppError("Cannot open folder \"" + skinsFolder + "\". Permission denied.");
    }
    // Only files are listed, and the match is case-sensitive, so "X.SSK" is left out. NoSort is
    // used because the order is set just below. Hidden files are not listed, since QDir::Hidden is
    // not given.
    QStringList files = QDir(folder).entryList({QString("*") + SkinExtension},
                                               QDir::Files | QDir::CaseSensitive, QDir::NoSort);
    // Names are ordered without regard to case, and ties are broken by the case-sensitive
    // comparison, so "ABC" always comes before "abc".
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    // "Default" heads the rows even when the folder holds no skins, so the result is never empty.
    std::vector<std::string> rows{DefaultSkinName};
    for (const QString& file : files) {
        // chopped(4) drops the four characters of ".ssk".
        rows.push_back(BytesOfText(file.chopped(4)));
    }
    return rows;
}

std::optional<std::string> NextPreview(const std::string& selectedSkin,
                                       std::string& previewedSkin) {
    // Selecting the skin already previewed applies nothing; any other selection is applied and
    // recorded in previewedSkin.
    if (selectedSkin == previewedSkin) {
        return std::nullopt;
    }
    previewedSkin = selectedSkin;
    return selectedSkin;
}
