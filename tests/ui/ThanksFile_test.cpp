/*
 * Checks the thanks-file helpers: the name is formed from a folder and a short name, and reading
 * splits the text on "\n", "\r\n" or a lone "\r", leaves out lines that start with "//" and keeps
 * every other line byte for byte. A missing path or a directory at that path does not count as an
 * existing file, and reading it throws AppError. Write puts each text at the same path in the
 * fixture's program folder.
 */
#include "platform/AppError.h"
#include "support/ProgramFolderFixture.h"
#include "ui/ThanksFile.h"

#include <QDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class ThanksFileTest : public testing::Test {
protected:
    std::string Write(const std::string& text) {
        const std::string path = ThanksFileName(Folder.Folder(), "Velmora");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    ProgramFolderFixture Folder;
};

TEST_F(ThanksFileTest, NameIsFormedFromTheShortName) {
    EXPECT_EQ(ThanksFileName("/opt/velmora/", "Korvane"), "/opt/velmora/Korvane_thank.txt");
}

TEST_F(ThanksFileTest, CommentLinesAreLeftOutEverythingElseStaysAsItIs) {
    const std::string path =
        Write("// a comment\r\n\r\n //blank-led\r\nFriends\r\n//another\r\n  spaced  \r\n");
    // Only lines starting exactly with "//" are dropped: a leading space keeps the line, and empty
    // lines and surrounding spaces are kept.
    EXPECT_EQ(ReadThanksLines(path), (Lines{"", " //blank-led", "Friends", "  spaced  "}));
}

TEST_F(ThanksFileTest, LineBreaksOfEveryKindEndALine) {
    struct Case {
        const char* text;
        Lines lines;
    };
    // A final line break adds no empty line, so "\n\n" gives two empty lines, and empty text gives
    // none.
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\rtwo\r\n\nthree", {"one", "two", "", "three"}},
        {"\n\n", {"", ""}},
        {"//only\n", {}},
        {"/ not a comment\n", {"/ not a comment"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(ReadThanksLines(Write(c.text)), c.lines);
    }
}

TEST_F(ThanksFileTest, BytesOutsideAsciiPassThrough) {
    EXPECT_EQ(ReadThanksLines(Write("感谢\n")), Lines{"感谢"});
}

TEST_F(ThanksFileTest, MissingFileIsAnErrorNamingIt) {
    const std::string path = ThanksFileName(Folder.Folder(), "Velmora");
    EXPECT_FALSE(ThanksFileExists(path));
    try {
        ReadThanksLines(path);
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The message is "File not found", a line break, then the full path.
        EXPECT_EQ(std::string(e.what()), "File not found\n" + path);
    }
}

TEST_F(ThanksFileTest, OnlyAFileCountsAsThere) {
    const std::string path = ThanksFileName(Folder.Folder(), "Velmora");
    // A directory at the file's path is neither an existing file nor readable; once it is removed
    // and text is written, the file counts as there.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    EXPECT_FALSE(ThanksFileExists(path));
    EXPECT_THROW(ReadThanksLines(path), AppError);
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(path)));
    Write("x");
    EXPECT_TRUE(ThanksFileExists(path));
}

} // namespace
