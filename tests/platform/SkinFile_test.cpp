/*
 * Writes byte strings into a program-folder fixture and reads them back with ReadSkinFile. A file
 * that is not a skin must raise AppError with one fixed message: empty, with no header comment or
 * a different one, a header with no name or no close, non-UTF-8, a picture, or too large. A good
 * file yields the name from its header comment and the style sheet text.
 */
#include "platform/SkinFile.h"
#include "QStringPrinter.h"
#include "platform/AppError.h"
#include "support/ProgramFolderFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

struct BadSkin {
    const char* name;
    std::string bytes;
};

// Lets gtest print a parameter by its name instead of its raw bytes, some of which are binary.
void PrintTo(const BadSkin& skin, std::ostream* out) {
    *out << skin.name;
}

class NotASkin : public testing::TestWithParam<BadSkin> {};

TEST_P(NotASkin, RaisesTheEngineError) {
    ProgramFolderFixture folder;
    const std::string path = folder.Path("bad.ssk");
    // Binary mode writes the bytes exactly as given, including the NULs of the picture case.
    std::ofstream(path, std::ios::binary) << GetParam().bytes;
    try {
        ReadSkinFile(path);
        FAIL() << "read as a skin";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Failed to read skin file!");
    }
}

// The name generator returns each case's own name, so names must stay unique and be valid
// test-name identifiers. The TooLarge body alone is MaxSkinFileSize bytes, so its header pushes
// the file past the limit by the header's length.
INSTANTIATE_TEST_SUITE_P(
    Files, NotASkin,
    testing::Values(BadSkin{"Empty", ""}, BadSkin{"NoHeader", "QWidget { color: red; }\n"},
                    BadSkin{"OtherComment", "/* my style */\nQWidget { color: red; }\n"},
                    BadSkin{"NameMissing", "/* Velmora skin: */\nQWidget {}\n"},
                    BadSkin{"HeaderNeverClosed", "/* Velmora skin: Open\nQWidget {}\n"},
                    BadSkin{"NotUtf8", "/* Velmora skin: Bad \xff\xfe */\nQWidget {}\n"},
                    BadSkin{"Picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
                    BadSkin{"TooLarge",
                            "/* Velmora skin: Big */\n" + std::string(MaxSkinFileSize, ' ')}),
    [](const testing::TestParamInfo<BadSkin>& testCase) { return testCase.param.name; });

TEST(SkinFile, ReadsNameAndSheet) {
    ProgramFolderFixture folder;
    const std::string path = folder.Path("good.ssk");
    const std::string text =
        "/* Velmora skin: Blue Sky\n   by someone */\nQPushButton { color: navy; }\n";
    // A UTF-8 byte order mark and a blank line come before the header; the name must still be
    // found, and the mark must not reach the style sheet.
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF  \n" << text;
    const SkinSheet sheet = ReadSkinFile(path);
    EXPECT_EQ(sheet.Name, "Blue Sky");
    EXPECT_TRUE(sheet.StyleSheet.contains("QPushButton { color: navy; }"));
    EXPECT_FALSE(sheet.StyleSheet.startsWith(QChar::ByteOrderMark));
}

TEST(SkinFile, OneLineHeaderEndsAtItsClose) {
    ProgramFolderFixture folder;
    const std::string path = folder.Path("one.ssk");
    std::ofstream(path, std::ios::binary) << "/* Velmora skin: Short */ QLabel {}";
    EXPECT_EQ(ReadSkinFile(path).Name, "Short");
}

// A name that exists but is no file cannot be read.
TEST(SkinFile, AFolderCannotBeRead) {
    ProgramFolderFixture folder;
    std::filesystem::create_directory(folder.Path("dir.ssk"));
    EXPECT_THROW(ReadSkinFile(folder.Path("dir.ssk")), AppError);
}

} // namespace
