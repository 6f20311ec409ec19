/*
 * Pins down the rules for a skin choice. Only the exact name "Default" means no skin, and file
 * paths come from the program folder and a short name. A missing or empty saved choice reads back
 * as "1", each edition keeps its choice in its own ini file, and a failed write raises AppError.
 * It also fixes which files in the skins folder become rows of the choice list, and when a changed
 * selection is previewed.
 */
#include "platform/AppError.h"
#include "settings/IniFiles32.h"
#include "support/ProgramFolderFixture.h"
#include "ui/SkinChoice.h"

#include <QDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

void WriteAll(const std::string& path, const std::string& text) {
    // Binary mode, so the "\r\n" line ends reach the file as written.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SkinChoice, OnlyDefaultExactlyAsWrittenMeansNoSkin) {
    EXPECT_TRUE(IsDefaultSkin("Default"));
    // A different case, a trailing space, the empty name and the first-run skin "1" all count as
    // real skins.
    for (const char* other : {"default", "DEFAULT", "Default ", "", "1"}) {
        EXPECT_FALSE(IsDefaultSkin(other)) << other;
    }
}

TEST(SkinChoice, FilesAreNamedFromTheProgramFolderAndShortName) {
    EXPECT_EQ(SkinFilePath("/p/", "MacOS"), "/p/skins/MacOS.ssk");
    // No case folding in paths: "default" names a file like any other skin.
    EXPECT_EQ(SkinFilePath("/p/", "default"), "/p/skins/default.ssk");
    EXPECT_EQ(SkinChoiceFilePath("/p/", "VFix"), "/p/VFix_skinfile.ini");
}

TEST(SkinChoice, TheFirstRunSkinWhenTheChoiceIsMissingOrEmpty) {
    ProgramFolderFixture folder;
    // No ini file yet gives the first-run skin "1", the same as an empty value.
    EXPECT_EQ(LoadSkinName(folder.Folder(), "VFix"), "1");
    WriteAll(folder.Path("VFix_skinfile.ini"), "[data]\r\nskinfile=\r\n");
    EXPECT_EQ(LoadSkinName(folder.Folder(), "VFix"), "1");
    WriteAll(folder.Path("VFix_skinfile.ini"), "[data]\r\nskinfile=default\r\n");
    // The value comes back as written; "default" is not turned into "Default".
    EXPECT_EQ(LoadSkinName(folder.Folder(), "VFix"), "default");
}

TEST(SkinChoice, SavedChoiceIsReadBackPerEdition) {
    ProgramFolderFixture folder;
    SaveSkinName(folder.Folder(), "VFix", "MSN");
    // Read with the ini class directly, so the value must sit in VFix_skinfile.ini under section
    // "data", key "skinfile".
    EXPECT_EQ(TIniFile32(folder.Path("VFix_skinfile.ini")).ReadString("data", "skinfile", ""),
              "MSN");
    EXPECT_EQ(LoadSkinName(folder.Folder(), "VFix"), "MSN");
    // Another edition reads its own missing file and gets "1".
    EXPECT_EQ(LoadSkinName(folder.Folder(), "Other"), "1");
}

TEST(SkinChoice, AChoiceThatCannotBeWrittenRaises) {
    ProgramFolderFixture folder;
    // A folder in the file's place cannot be replaced by a file, whoever runs the test.
    QDir(QString::fromStdString(folder.Folder())).mkdir("VFix_skinfile.ini");
    EXPECT_THROW(SaveSkinName(folder.Folder(), "VFix", "MSN"), AppError);
}

TEST(SkinChoice, OtherSkinRowsStartWithDefaultAndIgnoreCase) {
    ProgramFolderFixture folder;
    const std::string skins = folder.Path("skins");
    std::filesystem::create_directory(skins);
    // Only names ending in lower-case ".ssk" count, sorted without regard to case after a leading
    // Default row. "upper.SSK", ".hidden.ssk", "xssk", "notes.txt" and the folder named folder.ssk
    // are left out, and Default.ssk gives a second "Default" row in its sorted place.
    for (const char* name : {"zeta.ssk", "Alpha.ssk", "beta.ssk", "1.ssk", "Default.ssk",
                             "notes.txt", "upper.SSK", ".hidden.ssk", "xssk"}) {
        WriteAll(skins + "/" + name, "x");
    }
    std::filesystem::create_directory(skins + "/folder.ssk");
    const std::vector<std::string> expected = {"Default", "1", "Alpha", "beta", "Default", "zeta"};
    EXPECT_EQ(OtherSkinRows(skins), expected);
}

TEST(SkinChoice, AnEmptyFolderGivesDefaultOnly) {
    ProgramFolderFixture folder;
    std::filesystem::create_directory(folder.Path("skins"));
    EXPECT_EQ(OtherSkinRows(folder.Path("skins")), std::vector<std::string>{"Default"});
}

TEST(SkinChoice, AMissingFolderRaisesNamingIt) {
    ProgramFolderFixture folder;
    try {
        OtherSkinRows(folder.Path("skins"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The message must contain the missing folder's full path.
        EXPECT_NE(std::string(e.what()).find(folder.Path("skins")), std::string::npos) << e.what();
    }
}

TEST(SkinChoice, PreviewOnlyWhenTheSelectionChanged) {
    std::string previewed;
    // An empty selection never previews and leaves the remembered name alone.
    EXPECT_EQ(NextPreview("", previewed), std::nullopt);
    EXPECT_EQ(NextPreview("MSN", previewed), "MSN");
    EXPECT_EQ(previewed, "MSN");
    // The same name twice previews once; only a change yields a name and updates previewed.
    EXPECT_EQ(NextPreview("MSN", previewed), std::nullopt);
    EXPECT_EQ(NextPreview("Default", previewed), "Default");
    EXPECT_EQ(previewed, "Default");
}

} // namespace
