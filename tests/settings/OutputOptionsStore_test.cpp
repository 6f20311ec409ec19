/*
 * Checks how LoadOutputOptions and SaveOutputOptions move TOutputOptions between a program
 * folder's option.ini and memory, and what DefaultOutputDirectory returns for a given HOME. Each
 * fixture test writes the file's exact text, loads it into options that start at their defaults,
 * and usually saves those options back and compares the bytes. The tests fix the parsing of each
 * key and the fallback to the home folder. They also fix that saving rewrites known keys in place
 * and appends missing ones to the [option] block. The three later flags are written only when set
 * or already present.
 */
#include "settings/OutputOptionsStore.h"

#include "platform/AppError.h"
#include "support/ProgramFolderFixture.h"
#include "support/ReadWhole.h"

#include <QDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// WriteOptionFile replaces option.ini whole, in binary mode, so the line endings under test reach
// disk exactly as given.
class OutputOptionsStore : public testing::Test {
protected:
    void WriteOptionFile(const std::string& text) {
        std::ofstream(Folder.Path("option.ini"), std::ios::binary) << text;
    }
    std::string OptionFile() const { return ReadWhole(Folder.Path("option.ini")); }
    // Loads into a default-constructed TOutputOptions, so any key the file lacks shows its default
    // value.
    TOutputOptions Loaded() const {
        TOutputOptions options;
        LoadOutputOptions(Folder.Folder(), options);
        return options;
    }

    ProgramFolderFixture Folder;
};

// A home folder whose name is not UTF-8 (GBK, Latin-1) is the default with its own bytes.
TEST(DefaultOutputDirectoryTest, IsHomeWithItsBytes) {
    // HOME is saved here because the loop overwrites it, and the test restores it afterwards for
    // the tests that follow.
    const QByteArray ownHome = qgetenv("HOME");
    const std::pair<const char*, const char*> homes[] = {
        {"/home/\xD5\xC5\xC8\xFD", "/home/\xD5\xC5\xC8\xFD"}, // "张三" in GBK
        {"/home/ren\xE9/", "/home/ren\xE9"},
        {"/", "/"},
    };
    // The expected folder is compared byte for byte with the HOME value. The first value has no
    // trailing slash and comes back as it is. The second loses its trailing slash, while "/" stays
    // "/".
    for (const auto& [home, folder] : homes) {
        qputenv("HOME", home);
        EXPECT_EQ(DefaultOutputDirectory(), folder);
    }
    qputenv("HOME", ownHome);
}

// With no option.ini the defaults are a new output file, option 0 and the home folder, which is
// also what DefaultOutputDirectory returns.
TEST_F(OutputOptionsStore, WithoutAFileTheDefaultsAreSavedAsANewFile) {
    const TOutputOptions options = Loaded();
    EXPECT_TRUE(options.CreateNewOutputFile);
    EXPECT_EQ(options.OutputDirOption, 0);
    EXPECT_EQ(options.OutputDirectory, QDir::homePath().toStdString());
    EXPECT_EQ(options.OutputDirectory, DefaultOutputDirectory());

    SaveOutputOptions(Folder.Folder(), options);
    // Saving with no file creates one. As with the media keys, a blank line comes before the new
    // [option] header, and the three keys follow in a fixed order.
    EXPECT_EQ(OptionFile(), "\r\n[option]\r\nCreateNewOutputFile=1\r\nOutputDirOption=0\r\n"
                            "OutputDirectory=" +
                                QDir::homePath().toStdString() + "\r\n");
}

TEST_F(OutputOptionsStore, StoredValuesAreTakenAsTheyAre) {
    struct Case {
        std::string file;
        bool create;
        int option;
        std::string directory;
        std::string savedBack;
    };
    const std::string home = QDir::homePath().toStdString();
    // Any CreateNewOutputFile text but 0 loads as true, including "2" and "yes", and it is saved
    // back as 1. An unreadable OutputDirOption loads as 0. The directory is trimmed of surrounding
    // spaces, and an empty directory falls back to home.
    const Case cases[] = {
        {"[option]\nCreateNewOutputFile=2\nOutputDirOption=1\nOutputDirectory=/media/out\n", true,
         1, "/media/out",
         "[option]\r\nCreateNewOutputFile=1\r\nOutputDirOption=1\r\nOutputDirectory=/media/"
         "out\r\n"},
        {"[option]\nCreateNewOutputFile=0\nOutputDirOption=2\nOutputDirectory=  /media/a b  \n",
         false, 2, "/media/a b",
         "[option]\r\nCreateNewOutputFile=0\r\nOutputDirOption=2\r\nOutputDirectory=/media/a "
         "b\r\n"},
        {"[option]\nCreateNewOutputFile=yes\nOutputDirOption=one\nOutputDirectory=\n", true, 0,
         home,
         "[option]\r\nCreateNewOutputFile=1\r\nOutputDirOption=0\r\nOutputDirectory=" + home +
             "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteOptionFile(c.file);
        const TOutputOptions options = Loaded();
        EXPECT_EQ(options.CreateNewOutputFile, c.create);
        EXPECT_EQ(options.OutputDirOption, c.option);
        EXPECT_EQ(options.OutputDirectory, c.directory);
        SaveOutputOptions(Folder.Folder(), options);
        // Each save rewrites the file with "\r\n" endings even though the loaded text used "\n".
        // No blank line is added here, because the [option] section already exists.
        EXPECT_EQ(OptionFile(), c.savedBack);
    }
}

TEST_F(OutputOptionsStore, TheMediaPreferencesKeepTheirValuesAndPlaces) {
    WriteOptionFile("[option]\r\nvideo1=1\r\nOutputDirOption=0\r\nvideo2=2\r\n"
                    "[other]\r\nOutputDirectory=/keep\r\n");
    // The braced values fill CreateNewOutputFile, OutputDirOption and OutputDirectory in that
    // order.
    SaveOutputOptions(Folder.Folder(), {false, 1, "/x"});
    // OutputDirOption is rewritten in its own place. The other two keys are appended after video2,
    // before [other], and the same-named key under [other] is left alone.
    EXPECT_EQ(OptionFile(), "[option]\r\nvideo1=1\r\nOutputDirOption=1\r\nvideo2=2\r\n"
                            "CreateNewOutputFile=0\r\nOutputDirectory=/x\r\n"
                            "[other]\r\nOutputDirectory=/keep\r\n");
}

TEST_F(OutputOptionsStore, TheAdditionsAreReadAsFlagsAndWrittenOnceOnOrPresent) {
    struct Case {
        std::string file;
        bool verify;
        bool salvage;
        bool goOn;
        std::string savedBack;
    };
    // The three original keys, which every case below carries, so each saved file differs from its
    // source only in the added flags.
    const std::string three =
        "CreateNewOutputFile=1\r\nOutputDirOption=0\r\nOutputDirectory=/o\r\n";
    // A flag loads as true for any nonzero number, so "7" is true and is saved back as 1.
    // Non-numeric text such as "x" or "no" loads as false.
    const Case cases[] = {
        // Never turned on: the file keeps the three original keys only.
        {"[option]\r\n" + three, false, false, false, "[option]\r\n" + three},
        {"[option]\r\n" + three + "VerifyCopies=1\r\n", true, false, false,
         "[option]\r\n" + three + "VerifyCopies=1\r\n"},
        {"[option]\r\nSalvageReads=7\r\nvideo1=1\r\n" + three, false, true, false,
         "[option]\r\nSalvageReads=1\r\nvideo1=1\r\n" + three},
        {"[option]\r\nContinueAfterFailure=1\r\n" + three, false, false, true,
         "[option]\r\nContinueAfterFailure=1\r\n" + three},
        // Once in the file, an option turned off again is written as 0, in its place.
        {"[option]\r\nVerifyCopies=0\r\nSalvageReads=x\r\nContinueAfterFailure=no\r\n" + three,
         false, false, false,
         "[option]\r\nVerifyCopies=0\r\nSalvageReads=0\r\nContinueAfterFailure=0\r\n" + three},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteOptionFile(c.file);
        const TOutputOptions options = Loaded();
        EXPECT_EQ(options.VerifyCopies, c.verify);
        EXPECT_EQ(options.SalvageReads, c.salvage);
        EXPECT_EQ(options.ContinueAfterFailure, c.goOn);
        SaveOutputOptions(Folder.Folder(), options);
        EXPECT_EQ(OptionFile(), c.savedBack);
    }
}

// When a file holds none of the keys, saving appends them after the existing video1 line. The
// three original keys come first, then the three flags in this order.
TEST_F(OutputOptionsStore, TurningTheAdditionsOnAddsTheirKeysAfterTheOthers) {
    WriteOptionFile("[option]\r\nvideo1=1\r\n");
    TOutputOptions options{true, 0, "/o"};
    options.VerifyCopies = true;
    options.SalvageReads = true;
    options.ContinueAfterFailure = true;
    SaveOutputOptions(Folder.Folder(), options);
    EXPECT_EQ(OptionFile(), "[option]\r\nvideo1=1\r\nCreateNewOutputFile=1\r\n"
                            "OutputDirOption=0\r\nOutputDirectory=/o\r\nVerifyCopies=1\r\n"
                            "SalvageReads=1\r\nContinueAfterFailure=1\r\n");
}

TEST_F(OutputOptionsStore, AnUnreadableFileRaisesAndLeavesTheOptions) {
    // A folder named option.ini takes the file's place, so the file cannot be read or written.
    QDir(QString::fromStdString(Folder.Folder())).mkdir("option.ini");
    TOutputOptions options{false, 7, "/kept"};
    // The load throws AppError and leaves every field of the passed options as it was. Saving to
    // the same path also throws.
    EXPECT_THROW(LoadOutputOptions(Folder.Folder(), options), AppError);
    EXPECT_FALSE(options.CreateNewOutputFile);
    EXPECT_EQ(options.OutputDirOption, 7);
    EXPECT_EQ(options.OutputDirectory, "/kept");
    EXPECT_THROW(SaveOutputOptions(Folder.Folder(), options), AppError);
}

} // namespace
