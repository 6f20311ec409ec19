/*
 * These tests check where a settings file is read from and written to, for option.ini and for the
 * skin choice file. When the program folder is writable, the file beside the executable is used,
 * even if a copy also sits in the user's folder. When the folder is read-only, the shipped copy is
 * read until the first save, which writes to the user's config folder and keeps the shipped keys.
 * A read-only case runs its checks through RunUnprivileged under a temporary HOME. It first gives
 * that home, and the folder when needed, to the unprivileged user with HandToUnprivileged, then
 * takes the permissions away.
 */
#include "settings/SettingsLocation.h"

#include "platform/AppError.h"
#include "settings/OutputOptionsStore.h"
#include "support/ProgramFolderFixture.h"
#include "support/ReadWhole.h"
#include "support/Unprivileged.h"
#include "ui/SkinChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class SettingsLocation : public testing::Test {
protected:
    // The option file inside the fixture's temporary program folder, whether or not it exists yet.
    std::string ShippedFile() const { return Program.Path("option.ini"); }

    ProgramFolderFixture Program;
};

TEST_F(SettingsLocation, AWritableProgramFolderKeepsTheFileBesideTheExecutable) {
    // A copy in the user's folder, from some earlier system-wide install, is not looked at.
    QDir().mkpath(QString::fromStdString(UserSettingsFolder()));
    // UserSettingsFolder() is joined directly with the file name, so this test relies on it ending
    // in a separator.
    const std::string stray = UserSettingsFolder() + "option.ini";
    std::ofstream(stray, std::ios::binary) << "[option]\nOutputDirOption=2\n";
    // The two copies hold different values (1 beside the executable, 2 in the user folder), so the
    // loaded value shows which file was read.
    std::ofstream(ShippedFile(), std::ios::binary) << "[option]\nOutputDirOption=1\n";

    EXPECT_EQ(SettingsFileToRead(Program.Folder(), "option.ini"), ShippedFile());
    EXPECT_EQ(SettingsFileToWrite(Program.Folder(), "option.ini"), ShippedFile());
    TOutputOptions options;
    LoadOutputOptions(Program.Folder(), options);
    EXPECT_EQ(options.OutputDirOption, 1);
    // The saved 0 must reach the shipped file and leave the stray copy untouched, which the two
    // checks below confirm.
    options.OutputDirOption = 0;
    SaveOutputOptions(Program.Folder(), options);

    EXPECT_NE(ReadWhole(ShippedFile()).find("OutputDirOption=0"), std::string::npos);
    EXPECT_EQ(ReadWhole(stray), "[option]\nOutputDirOption=2\n");
    // The fixture removes only the program folder, so the stray copy in the user folder is deleted
    // by hand.
    QFile::remove(QString::fromStdString(stray));
}

// A system-wide install: the program folder and its shipped files belong to root and are
// read-only; the user reads the shipped copy until the first save, which lands in the user's
// config folder with the shipped keys kept. The same for option.ini and the skin choice file.
struct ReadOnlyCase {
    // Used as the test name suffix, so it must contain only letters, digits and underscores.
    const char* name;
    std::string file;
    std::string shipped;
    // Returns what was loaded as text, so one case type can compare an option number and a skin
    // name alike.
    std::function<std::string(const std::string& programFolder)> load;
    std::function<void(const std::string& programFolder)> save;
    std::string loadedBefore;
    std::string loadedAfter;
    // Each string must appear somewhere in the saved user file, line ending included.
    std::vector<std::string> savedLines;
};

class SettingsLocationReadOnly : public testing::TestWithParam<ReadOnlyCase> {
protected:
    ProgramFolderFixture Program;
};

TEST_P(SettingsLocationReadOnly, TheFirstSaveGoesToTheUsersConfigFolderKeepingTheShippedKeys) {
    const ReadOnlyCase& c = GetParam();
    const std::string shippedFile = Program.Path(c.file);
    // Written before the permissions are lowered, while the file can still be created.
    std::ofstream(shippedFile, std::ios::binary) << c.shipped;
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string homePath = home.path().toStdString();
    // When run as root, hands the temporary home to the unprivileged user so the save can create
    // the config folder under it.
    HandToUnprivileged(homePath);
    const QString folder = QString::fromStdString(Program.Folder());
    // Read-only for everyone, so no save can overwrite the shipped file in place.
    QFile(QString::fromStdString(shippedFile))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const auto readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The folder keeps read and search but loses write, so no file can be created or replaced
    // beside the executable.
    QFile::setPermissions(folder, readAndEnter);
    // Kept so HOME can be restored after the body has pointed it at the temporary home.
    const QByteArray ownHome = qgetenv("HOME");
    // Where the first save is expected to land: the test-mode config folder under the temporary
    // HOME.
    const std::string userFile = homePath + "/.qttest/config/velmora/" + c.file;

    // Under root this body runs in a forked child as the unprivileged user, whose checks are
    // reported through its exit status.
    RunUnprivileged([&] {
        qputenv("HOME", QByteArray::fromStdString(homePath));
        // Before any save the only copy is the shipped one, so reading must come from there.
        EXPECT_EQ(SettingsFileToRead(Program.Folder(), c.file), shippedFile);
        EXPECT_EQ(c.load(Program.Folder()), c.loadedBefore);
        c.save(Program.Folder());
        // After the save the user's copy takes over as the file to read.
        EXPECT_EQ(SettingsFileToRead(Program.Folder(), c.file), userFile);
        EXPECT_EQ(c.load(Program.Folder()), c.loadedAfter);
    });
    qputenv("HOME", ownHome);
    // Owner write is given back so the fixture can delete the folder afterwards.
    QFile::setPermissions(folder, readAndEnter | QFileDevice::WriteOwner);

    // The shipped file must be byte for byte what was written before the test.
    EXPECT_EQ(ReadWhole(shippedFile), c.shipped);
    const std::string saved = ReadWhole(userFile);
    // Checked line by line rather than as a whole, so the order of keys in the saved file does not
    // matter.
    for (const std::string& line : c.savedLines) {
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in " << saved;
    }
}

// A read-only program folder and a home where the settings folder cannot be made: the save's
// error names that folder and the cause, not the file that a missing folder cannot hold.
TEST_F(SettingsLocation, ASettingsFolderThatCannotBeMadeIsNamedWithTheCause) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string homePath = home.path().toStdString();
    HandToUnprivileged(homePath);
    // The program folder is handed over too, so the unprivileged user meets the permission bits
    // set below instead of mere foreign ownership.
    HandToUnprivileged(Program.Folder());
    const auto readAndEnter =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
        std::filesystem::perms::others_read | std::filesystem::perms::others_exec;
    // Without write on the home the config folder cannot be created, and without write on the
    // program folder the save cannot fall back there.
    std::filesystem::permissions(homePath, readAndEnter);
    std::filesystem::permissions(Program.Folder(), readAndEnter);
    const QByteArray ownHome = qgetenv("HOME");
    RunUnprivileged([&] {
        qputenv("HOME", QByteArray::fromStdString(homePath));
        try {
            SaveOutputOptions(Program.Folder(), TOutputOptions{});
            // Reached only when the save returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            // The expected message names the folder with its trailing "/" and ends with the text
            // for a permission error.
            EXPECT_EQ(std::string(error.what()), "Cannot create folder \"" + homePath +
                                                     "/.qttest/config/velmora/\". " +
                                                     std::strerror(EACCES));
        }
    });
    qputenv("HOME", ownHome);
    // Full owner rights again, so both temporary folders can be removed.
    std::filesystem::permissions(homePath, std::filesystem::perms::owner_all);
    std::filesystem::permissions(Program.Folder(), std::filesystem::perms::owner_all);
}

// The option_ini case's loader: the number as decimal text, so 1 loads as "1".
std::string LoadedOutputDirOption(const std::string& programFolder) {
    TOutputOptions options;
    LoadOutputOptions(programFolder, options);
    return std::to_string(options.OutputDirOption);
}

// Two cases whose shipped files use CRLF line endings. The expected saved lines keep CRLF, and
// they keep a key the test never touches (video1, note).
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLocationReadOnly,
    testing::Values(ReadOnlyCase{"option_ini",
                                 "option.ini",
                                 "[option]\r\nvideo1=2\r\nOutputDirOption=1\r\n",
                                 LoadedOutputDirOption,
                                 [](const std::string& programFolder) {
                                     TOutputOptions options;
                                     LoadOutputOptions(programFolder, options);
                                     // Changes only OutputDirOption, so video1=2 appearing in the
                                     // saved file proves that the shipped keys were carried over.
                                     options.OutputDirOption = 2;
                                     SaveOutputOptions(programFolder, options);
                                 },
                                 "1",
                                 "2",
                                 {"video1=2\r\n", "OutputDirOption=2\r\n"}},
                    ReadOnlyCase{"skin_choice",
                                 "Velmora_skinfile.ini",
                                 "[data]\r\nskinfile=Aqua\r\nnote=kept\r\n",
                                 [](const std::string& programFolder) {
                                     // The skin choice is keyed by the name "Velmora", so its file
                                     // is Velmora_skinfile.ini.
                                     return LoadSkinName(programFolder, "Velmora");
                                 },
                                 [](const std::string& programFolder) {
                                     SaveSkinName(programFolder, "Velmora", "Night");
                                 },
                                 "Aqua",
                                 "Night",
                                 {"skinfile=Night\r\n", "note=kept\r\n"}}),
    [](const testing::TestParamInfo<ReadOnlyCase>& testCase) {
        // Gives each instance its case name, such as
        // Files/SettingsLocationReadOnly.TheFirstSave...KeepingTheShippedKeys/skin_choice.
        return std::string(testCase.param.name);
    });

} // namespace
