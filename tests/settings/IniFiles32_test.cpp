/*
 * Tests TIniFile32 against real files: reading strings, integers and flags with defaults, how
 * loading splits lines, how a write edits the loaded lines and rewrites the whole file with CR LF
 * breaks, and the AppError text when opening or saving fails. Each test gets its own folder. Put
 * writes raw bytes, Get reads the file back, and FolderEntries shows that a save leaves no other
 * entry. A store keeps the lines it loaded when it was made, and every write saves the whole file
 * from them.
 */
#include "settings/IniFiles32.h"

#include "platform/AppError.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramFolderFixture.h"
#include "support/ReadWhole.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

// No case ever stores this text, so getting it back means the default was returned.
constexpr const char* kDefault = "<default>";

class IniFileTest : public ::testing::Test {
protected:
    // Folder() already ends with a separator; the missing-folder and long-name tests append names
    // to it directly.
    std::string Folder() const { return m_folder.Folder(); }
    std::string Path() const { return m_folder.Path("option.ini"); }

    // Binary mode keeps the bytes exact: no newline translation, and embedded NULs from "s"
    // literals are written. The ASSERT only leaves Put, not the calling test.
    void Put(const std::string& bytes) const {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good());
    }

    std::string Get() const { return ReadWhole(Path()); }

    // Names in the folder, to see that a save leaves no stray files behind.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        // Sorted, so comparisons do not depend on the order the directory lists its entries.
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The text of the AppError that action raises, or "" when it raises none.
    template <typename Action> static std::string ErrorOf(Action action) {
        // Only AppError is caught; any other exception escapes and fails the test.
        try {
            action();
        } catch (const AppError& error) {
            return error.what();
        }
        return "";
    }

private:
    ProgramFolderFixture m_folder;
};

// A missing file is not an error when the store is made, and every read gives its default. Both
// ReadBool calls show that the default is passed through as it is.
TEST_F(IniFileTest, MissingFileAnswersDefaultsAndCreatesNothing) {
    const TIniFile32 ini(Path());
    EXPECT_EQ(ini.FileName, Path());
    EXPECT_EQ(ini.ReadString("option", "OutputDirectory", "c:\\"), "c:\\");
    EXPECT_EQ(ini.ReadInteger("option", "OutputDirOption", -7), -7);
    EXPECT_TRUE(ini.ReadBool("option", "CreateNewOutputFile", true));
    EXPECT_FALSE(ini.ReadBool("option", "CreateNewOutputFile", false));
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(IniFileTest, FirstWriteCreatesFileStartingWithEmptyLine) {
    {
        TIniFile32 ini(Path());
        ini.WriteBool("option", "CreateNewOutputFile", true);
    }
    // A missing section is appended after an empty line, even when the file had no lines at all.
    EXPECT_EQ(Get(), "\r\n[option]\r\nCreateNewOutputFile=1\r\n");
    const TIniFile32 reopened(Path());
    EXPECT_TRUE(reopened.ReadBool("option", "CreateNewOutputFile", false));
    // Only the file itself is left, so no temporary file remains beside it.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"option.ini"});
}

// ---------------------------------------------------------------- reading

struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::string expected; // kDefault when the default is returned
};
// Printed by name, so failure logs stay readable.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

// The default is always kDefault, so an expected kDefault means the key counted as missing.
TEST_P(IniReadTest, ReadsValueOrDefault) {
    const ReadCase& c = GetParam();
    Put(c.file);
    const TIniFile32 ini(Path());
    EXPECT_EQ(ini.ReadString(c.section, c.key, kDefault), c.expected);
}

// The cases fix these rules. Section names ignore case, and non-ASCII letters fold too when they
// decode, while undecodable bytes must match exactly; keys keep case. An empty or blank value
// counts as missing. Key and value are trimmed of control characters and spaces, but not of high
// bytes. Only the first matching section and the first matching key count, even when that key is
// empty. A header indented by blanks ends the section above it but is never found itself. A line
// starting with a byte order mark is not a header. There is no comment syntax, and a NUL ends the
// text.
const ReadCase kReadCases[] = {
    {"Plain", "[option]\r\nCreateNewOutputFile=1\r\n", "option", "CreateNewOutputFile", "1"},
    {"SectionIgnoresCase", "[OPTION]\r\nCreateNewOutputFile=1", "option", "CreateNewOutputFile",
     "1"},
    {"KeyIsCaseSensitive", "[option]\r\ncreatenewoutputfile=1", "option", "CreateNewOutputFile",
     kDefault},
    {"EmptyValueIsMissing", "[s]\r\nk=\r\n", "s", "k", kDefault},
    {"BlankValueIsMissing", "[s]\r\nk= \t \r\n", "s", "k", kDefault},
    {"ValueMayHoldEquals", "[s]\r\na = b = c\r\n", "s", "a", "b = c"},
    {"KeyAndValueTrimmed", "[s]\r\n\t k \t=\t v w \r\n", "s", "k", "v w"},
    {"ControlCharsAreBlanks", "[s]\r\n\x01k\x1f=\x1fv\x01\r\n", "s", "k", "v"},
    {"HighBytesAreNotBlanks", "[s]\r\nk=\xa0v\xa0\r\n", "s", "k", "\xa0v\xa0"},
    {"BlankLineKeepsSection", "[s]\r\n \t \r\n\r\nk=1\r\n", "s", "k", "1"},
    {"NextHeaderEndsSection", "[a]\r\nx=1\r\n[b]\r\nk=1\r\n", "a", "k", kDefault},
    {"OtherSectionsKeyNotSeen", "[a]\r\nk=1\r\n[b]\r\nx=1\r\n", "b", "k", kDefault},
    {"EntryBeforeAnyHeader", "k=1\r\n[s]\r\n", "s", "k", kDefault},
    {"LeadingBlankHeaderEndsSection", "[s]\r\n [data]\r\nk=1\r\n", "s", "k", kDefault},
    {"LeadingBlankHeaderNotFound", "[s]\r\nk=1\r\n [data]\r\nd=2\r\n", "data", "d", kDefault},
    {"TrailingBlankHeaderNotFound", "[data]\t\r\nd=2\r\n", "data", "d", kDefault},
    {"SectionBeforeLeadingBlankHeader", "[s]\r\nk=1\r\n [data]\r\nd=2\r\n", "s", "k", "1"},
    {"FirstDuplicateRead", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
    {"FirstDuplicateDecidesEvenWhenEmpty", "[s]\r\nk=\r\nk=2\r\n", "s", "k", kDefault},
    {"OnlyFirstSectionOfName", "[s]\r\nk=1\r\n[S]\r\nj=2\r\n", "s", "j", kDefault},
    {"NoCommentSyntax", "[s]\r\n;x=1\r\n", "s", ";x", "1"},
    {"LineWithoutEqualsHasNoValue", "[s]\r\nk\r\n", "s", "k", kDefault},
    {"EmptyKeyNeverRead", "[s]\r\n=v\r\n", "s", "", kDefault},
    {"EmptySectionName", "[]\r\nk=1\r\n", "", "k", "1"},
    {"LoneBracketIsNotHeader", "[s]\r\n[\r\nk=1\r\n", "s", "k", "1"},
    {"NulEndsText", "[s]\r\nk=1\0\r\nj=2\r\n"s, "s", "j", kDefault},
    {"TextBeforeNulKept", "[s]\r\nk=1\0\r\nj=2\r\n"s, "s", "k", "1"},
    {"NonAsciiSectionIgnoresCase", "[\xc3\x84PFEL]\r\nk=1\r\n", "\xc3\xa4pfel", "k", "1"},
    {"UndecodableSectionsDiffer", "[\xff]\r\nk=1\r\n", "\xfe", "k", kDefault},
    {"UndecodableSectionExact", "[\xff]\r\nk=1\r\n", "\xff", "k", "1"},
    {"ByteOrderMarkLineIsNoHeader", "\xef\xbb\xbf[s]\r\nk=1\r\n", "s", "k", kDefault},
    {"ByteOrderMarkLineDoesNotEndSection", "[a]\r\n\xef\xbb\xbf[s]\r\nk=1\r\n", "a", "k", "1"},
    {"ByteOrderMarkInsideHeaderKept", "[\xef\xbb\xbfs]\r\nk=1\r\n", "s", "k", kDefault},
};

// The last argument names each instance after its case, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, IniReadTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------- line breaks

struct LoadCase {
    const char* name;
    std::string file;
    // The lines the store is expected to hold, in order.
    std::vector<std::string> lines;
};
// Printed by name, so failure logs stay readable.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class IniLoadTest : public IniFileTest, public ::testing::WithParamInterface<LoadCase> {};

// The lines are seen through a save: a write with an empty key into a new section only appends
// an empty line and the header, so the rest of the file is the loaded lines, each ended by CR LF.
TEST_P(IniLoadTest, SplitsLinesAndWritesCrLf) {
    const LoadCase& c = GetParam();
    Put(c.file);
    TIniFile32 ini(Path());
    ini.WriteString("z", "", "ignored");
    std::string expected;
    for (const std::string& line : c.lines) {
        expected += line + "\r\n";
    }
    EXPECT_EQ(Get(), expected + "\r\n[z]\r\n");
}

// A CR LF pair is one break, and a lone CR or LF is one break each, so LF CR and CR CR LF each
// make an empty line between. A final break adds no empty line, but a file of only "\r\n" holds
// one empty line. Everything from the first NUL on is dropped, yet the part of a line before the
// NUL stays.
const LoadCase kLoadCases[] = {
    {"Empty", "", {}},
    {"NoFinalBreak", "a", {"a"}},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}},
    {"Lf", "a\nb\n", {"a", "b"}},
    {"Cr", "a\rb\r", {"a", "b"}},
    {"Mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
    {"CrCrLfIsTwoBreaks", "a\r\r\nb", {"a", "", "b"}},
    {"OnlyBreak", "\r\n", {""}},
    {"BlankLinesKept", "\r\n \r\n\t\r\n", {"", " ", "\t"}},
    {"NulEndsText", "a\0b\r\nc"s, {"a"}},
    {"NulFirst", "\0a\r\n"s, {}},
    {"NulAfterBreak", "a\r\n\0b"s, {"a"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---------------------------------------------------------------- integers and flags

struct IntegerCase {
    const char* name;
    const char* text;
    std::optional<std::int32_t> expected; // nothing when the default is returned
};
// Printed by name, so failure logs stay readable.
void PrintTo(const IntegerCase& c, std::ostream* out) {
    *out << c.name;
}

class IniIntegerTest : public IniFileTest, public ::testing::WithParamInterface<IntegerCase> {};

// Each text is read with two different defaults, so a returned default can never be mistaken for a
// parsed value.
TEST_P(IniIntegerTest, ConvertsOrGivesDefault) {
    const IntegerCase& c = GetParam();
    // The text becomes the value of k, so the trimming of values applies before conversion.
    Put("[s]\r\nk="s + c.text + "\r\n");
    const TIniFile32 ini(Path());
    for (const std::int32_t defaultValue : {77, -5}) {
        EXPECT_EQ(ini.ReadInteger("s", "k", defaultValue), c.expected.value_or(defaultValue))
            << "text \"" << c.text << "\"";
    }
}

// Decimal takes one optional sign and leading zeros, and must fit int32 exactly. Hex follows "0x",
// "0X", "$", "x" or "X" and allows at most eight digits, even when the first is zero. It is read
// as a 32-bit pattern, so $FFFFFFFF gives -1 and $80000000 gives INT32_MIN. A sign before the
// marker negates that pattern: -$FFFFFFFF is -(-1) = 1. Any other character gives the default, as
// do an inner blank, a sign after the marker or no digits.
const IntegerCase kIntegerCases[] = {
    {"Decimal", "42", 42},
    {"BlanksAround", " 42 \t", 42},
    {"Zero", "0", 0},
    {"LeadingZeros", "007", 7},
    {"Plus", "+5", 5},
    {"Minus", "-5", -5},
    {"MinusZero", "-0", 0},
    {"Max", "2147483647", INT32_MAX},
    {"Min", "-2147483648", INT32_MIN},
    {"AboveMax", "2147483648", std::nullopt},
    {"BelowMin", "-2147483649", std::nullopt},
    {"TwoToThe32", "4294967296", std::nullopt},
    {"Hex0x", "0x1F", 31},
    {"Hex0X", "0X1f", 31},
    {"HexDollar", "$1F", 31},
    {"HexX", "x1F", 31},
    {"HexUpperX", "X1f", 31},
    {"HexSmall", "0x1", 1},
    {"HexZero", "0x0", 0},
    {"HexAllOnes", "$FFFFFFFF", -1},
    {"HexAllOnesLower", "0xffffffff", -1},
    {"HexSignBit", "$80000000", INT32_MIN},
    {"HexMax", "$7FFFFFFF", INT32_MAX},
    {"HexNineDigits", "$100000000", std::nullopt},
    {"HexNineDigitsLeadingZero", "$0FFFFFFFF", std::nullopt},
    {"HexMinusDollar", "-$1F", -31},
    {"HexPlusDollar", "+$1F", 31},
    {"HexMinus0x", "-0x1F", -31},
    {"HexMinusAllOnes", "-$FFFFFFFF", 1},
    {"LoneDollar", "$", std::nullopt},
    {"LoneX", "x", std::nullopt},
    {"Lone0x", "0x", std::nullopt},
    {"SignedLone0x", "-0x", std::nullopt},
    {"LoneMinus", "-", std::nullopt},
    {"LonePlus", "+", std::nullopt},
    {"TwoSigns", "+-1", std::nullopt},
    {"SignAfterMarker", "$-1", std::nullopt},
    {"DoubleMarker", "0xx1", std::nullopt},
    {"ZeroZeroX", "00x1F", std::nullopt},
    {"NotHexDigit", "$1G", std::nullopt},
    {"TrailingLetters", "12abc", std::nullopt},
    {"Word", "true", std::nullopt},
    {"InnerBlank", "1 2", std::nullopt},
    {"BlankAfterSign", "- 5", std::nullopt},
    {"Fraction", "1.5", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"Separator", "1,000", std::nullopt},
    {"Empty", "", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniIntegerTest, ::testing::ValuesIn(kIntegerCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(IniFileTest, MissingIntegerGivesDefault) {
    Put("[s]\r\nj=1\r\n");
    const TIniFile32 ini(Path());
    // INT32_MIN as default shows that the extreme default is returned untouched when the key is
    // missing.
    EXPECT_EQ(ini.ReadInteger("s", "k", INT32_MIN), INT32_MIN);
    // A known key in a section that does not exist also gives the default.
    EXPECT_EQ(ini.ReadInteger("t", "j", 3), 3);
}

struct BoolCase {
    const char* text;
    std::optional<bool> expected; // nothing when the default is returned
};

// ReadBool converts like ReadInteger and answers whether the result is not zero. Text the integer
// rules reject, such as "yes" or "1x", gives the default; "$0" is false and "0x10" is true.
TEST_F(IniFileTest, ReadBoolIsIntegerNotZero) {
    const BoolCase cases[] = {
        {"1", true},         {"2", true},          {"-1", true},          {"0", false},
        {"$0", false},       {"0x10", true},       {"yes", std::nullopt}, {"", std::nullopt},
        {" ", std::nullopt}, {"on", std::nullopt}, {"1x", std::nullopt},
    };
    for (const BoolCase& c : cases) {
        Put("[s]\r\nk="s + c.text + "\r\n");
        // A fresh store for each case, because a store sees only what was on disk when it was
        // made.
        const TIniFile32 ini(Path());
        for (const bool defaultValue : {true, false}) {
            EXPECT_EQ(ini.ReadBool("s", "k", defaultValue), c.expected.value_or(defaultValue))
                << "text \"" << c.text << "\", default " << defaultValue;
        }
    }
}

// ---------------------------------------------------------------- writing

struct WriteCase {
    const char* name;
    std::optional<std::string> before; // nothing: no file yet
    const char* section;
    const char* key;
    const char* value;
    // The whole file's bytes after the single write.
    std::string after;
};
// Printed by name, so failure logs stay readable.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class IniWriteTest : public IniFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(IniWriteTest, EditsLinesAndRewritesFile) {
    const WriteCase& c = GetParam();
    if (c.before) {
        Put(*c.before);
    }
    TIniFile32 ini(Path());
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(Get(), c.after);
}

// A missing section is appended after an empty line, and an unended last line gets its CR LF
// first. A found key's whole line becomes key=value, with key and value written exactly, and only
// the first duplicate is changed. A new key goes just before the next header, after any blank
// lines, or at the end. An empty key only makes sure the section exists. A header behind a byte
// order mark is not the section, so a new one is appended. Every kept line is written back with CR
// LF, and text after a NUL is lost.
const WriteCase kWriteCases[] = {
    {"NewFile", std::nullopt, "option", "CreateNewOutputFile", "1",
     "\r\n[option]\r\nCreateNewOutputFile=1\r\n"},
    {"EmptyFile", "", "s", "k", "v", "\r\n[s]\r\nk=v\r\n"},
    {"MissingSectionAppended", "[a]\r\nx=1\r\n", "b", "k", "v", "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
    {"MissingSectionAfterUnendedLine", "[a]\r\nx=1", "b", "k", "v",
     "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
    {"Replace", "[s]\r\nk=1\r\n", "s", "k", "2", "[s]\r\nk=2\r\n"},
    {"ReplaceWholeLine", "[s]\r\n  k  =  1  \r\n", "s", "k", "2", "[s]\r\nk=2\r\n"},
    {"ReplaceEmptyValue", "[s]\r\nk=\r\n", "s", "k", "2", "[s]\r\nk=2\r\n"},
    {"ReplaceFirstDuplicateOnly", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "3", "[s]\r\nk=3\r\nk=2\r\n"},
    {"InsertAtEnd", "[a]\r\nx=1", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
    {"InsertAfterBlankLinesBeforeNextHeader", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "k", "v",
     "[a]\r\nx=1\r\n\r\nk=v\r\n[b]\r\ny=2\r\n"},
    {"InsertIntoEmptySection", "[a]\r\n[b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n[b]\r\n"},
    {"InsertBeforeLeadingBlankHeader", "[a]\r\n [b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n [b]\r\n"},
    {"KeyCaseSensitiveInsertsNew", "[s]\r\nK=1\r\n", "s", "k", "2", "[s]\r\nK=1\r\nk=2\r\n"},
    {"SectionIgnoresCaseKeepsHeader", "[OPTION]\r\n", "option", "k", "v", "[OPTION]\r\nk=v\r\n"},
    {"FirstSectionOfNameOnly", "[s]\r\na=1\r\n[S]\r\nk=1\r\n", "s", "k", "2",
     "[s]\r\na=1\r\nk=2\r\n[S]\r\nk=1\r\n"},
    {"LeadingBlankHeaderNotFound", " [s]\r\nk=1\r\n", "s", "k", "2",
     " [s]\r\nk=1\r\n\r\n[s]\r\nk=2\r\n"},
    {"BlankLinesInsideSectionSkipped", "[s]\r\n \t\r\n\r\nk=1\r\n", "s", "k", "2",
     "[s]\r\n \t\r\n\r\nk=2\r\n"},
    {"ValueWrittenExactly", "[s]\r\n", "s", "k", " a = b ", "[s]\r\nk= a = b \r\n"},
    {"EmptyValue", "[s]\r\nk=1\r\n", "s", "k", "", "[s]\r\nk=\r\n"},
    {"KeyWrittenExactly", "[s]\r\n", "s", " k", "v", "[s]\r\n k=v\r\n"},
    {"EmptyKeyNewFile", std::nullopt, "s", "", "v", "\r\n[s]\r\n"},
    {"EmptyKeyMissingSection", "[a]\r\n", "s", "", "v", "[a]\r\n\r\n[s]\r\n"},
    {"EmptyKeyExistingSectionChangesNothing", "[s]\n=1\nk\n", "s", "", "v", "[s]\r\n=1\r\nk\r\n"},
    {"UntouchedLinesKept",
     "; comment\n\n[option]\n  x = 1 \n;x=2\n\tjunk\nk=old\n\t\n[other]\nk=keep\n", "option", "k",
     "new",
     "; comment\r\n\r\n[option]\r\n  x = 1 \r\n;x=2\r\n\tjunk\r\nk=new\r\n\t\r\n[other]\r\nk=keep"
     "\r\n"},
    {"ByteOrderMarkLineKeptAndSectionAppended", "\xef\xbb\xbf[s]\r\nk=1\r\n", "s", "k", "2",
     "\xef\xbb\xbf[s]\r\nk=1\r\n\r\n[s]\r\nk=2\r\n"},
    {"NulDropsRestOnRewrite", "[s]\r\nk=1\r\n\0[t]\r\nj=2\r\n"s, "s", "k", "2", "[s]\r\nk=2\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniWriteTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Integers are written in plain decimal, INT32_MIN included, and read back equal; flags are
// written as 1 or 0.
TEST_F(IniFileTest, IntegersAndFlagsWrittenPlain) {
    const std::pair<std::int32_t, const char*> integers[] = {
        {0, "0"},
        {7, "7"},
        {-1, "-1"},
        {1000000, "1000000"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
    };
    for (const auto& [value, text] : integers) {
        Put("[s]\r\n");
        TIniFile32 ini(Path());
        ini.WriteInteger("s", "k", value);
        EXPECT_EQ(Get(), "[s]\r\nk="s + text + "\r\n");
        EXPECT_EQ(TIniFile32(Path()).ReadInteger("s", "k", 99), value);
    }
    for (const bool value : {true, false}) {
        Put("[s]\r\n");
        TIniFile32 ini(Path());
        ini.WriteBool("s", "k", value);
        EXPECT_EQ(Get(), value ? "[s]\r\nk=1\r\n" : "[s]\r\nk=0\r\n");
        // The default is the opposite of the value written, so passing proves the value came from
        // the file.
        EXPECT_EQ(TIniFile32(Path()).ReadBool("s", "k", !value), value);
    }
}

// Reads on a store see its own writes. A key written again is replaced in place, so the keys stay
// in the order they were first written.
TEST_F(IniFileTest, SeveralWritesOnOneStore) {
    TIniFile32 ini(Path());
    ini.WriteBool("option", "CreateNewOutputFile", false);
    ini.WriteInteger("option", "OutputDirOption", 1);
    ini.WriteString("option", "OutputDirectory", "/home/user/fixed");
    ini.WriteInteger("option", "OutputDirOption", 0);
    EXPECT_EQ(ini.ReadString("option", "OutputDirectory", ""), "/home/user/fixed");
    EXPECT_EQ(ini.ReadInteger("option", "OutputDirOption", 5), 0);
    EXPECT_EQ(Get(), "\r\n[option]\r\nCreateNewOutputFile=0\r\nOutputDirOption=0\r\n"
                     "OutputDirectory=/home/user/fixed\r\n");
}

// first loaded the file before second saved b, so it never sees b. Its own save rebuilds the file
// from its own lines and drops b.
TEST_F(IniFileTest, StoreSeesFileAsLoadedAndLastWriterWins) {
    Put("[s]\r\na=1\r\n");
    TIniFile32 first(Path());
    {
        TIniFile32 second(Path());
        second.WriteString("s", "b", "2");
    }
    EXPECT_EQ(first.ReadString("s", "b", kDefault), kDefault);
    first.WriteString("s", "c", "3");
    EXPECT_EQ(Get(), "[s]\r\na=1\r\nc=3\r\n");
}

// ---------------------------------------------------------------- failures

TEST_F(IniFileTest, DirectoryOfThatNameCannotBeOpened) {
    std::filesystem::create_directory(Path());
    // Opening a directory fails in the constructor with EISDIR. The message is "Cannot open file",
    // the quoted path, then the system's error text.
    EXPECT_EQ(ErrorOf([&] { TIniFile32 ini(Path()); }),
              "Cannot open file \"" + Path() + "\". " + std::strerror(EISDIR));
}

TEST_F(IniFileTest, UnreadableFileCannotBeOpened) {
    Put("[s]\r\nk=1\r\n");
    std::filesystem::permissions(Path(), std::filesystem::perms::none);
    // Runs unprivileged, because permission bits do not stop a privileged process.
    HandToUnprivileged(Folder());
    RunUnprivileged([&] {
        EXPECT_EQ(ErrorOf([&] { TIniFile32 ini(Path()); }),
                  "Cannot open file \"" + Path() + "\". " + std::strerror(EACCES));
    });
}

TEST_F(IniFileTest, MissingFolderReadsDefaultsAndFailsOnWrite) {
    const std::string path = Folder() + "missing/option.ini";
    TIniFile32 ini(path);
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), kDefault);
    // Saving fails with ENOENT because the folder is missing, and the message says "Cannot create
    // file".
    EXPECT_EQ(ErrorOf([&] { ini.WriteString("s", "k", "v"); }),
              "Cannot create file \"" + path + "\". " + std::strerror(ENOENT));
    // The change stays in the store's lines.
    EXPECT_EQ(ini.ReadString("s", "k", kDefault), "v");
    // The missing folder is not created by the failed save.
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(IniFileTest, WriteOverDirectoryFailsAndLeavesNothingBehind) {
    // The store is made while no file exists; the directory appears only before the write.
    TIniFile32 ini(Path());
    std::filesystem::create_directory(Path());
    EXPECT_EQ(ErrorOf([&] { ini.WriteInteger("s", "k", 1); }),
              "Cannot create file \"" + Path() + "\". " + std::strerror(EISDIR));
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"option.ini"});
    // The failed save leaves the directory in place and no temporary file next to it.
    EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

TEST_F(IniFileTest, ReadOnlyFileOrFolderIsNotReplaced) {
    using std::filesystem::perms;
    const std::string old = "[s]\r\nk=1\r\n";
    const std::pair<std::string, std::string> lockedPaths[] = {{"file", Path()},
                                                               {"folder", Folder()}};
    // Write permission is taken first from the file alone and then from the folder alone; either
    // way the save fails with EACCES and the old bytes stay.
    for (const auto& [what, locked] : lockedPaths) {
        Put(old);
        HandToUnprivileged(Folder());
        // The structured bindings are copied in through init-captures.
        RunUnprivileged([&, what = what, locked = locked] {
            TIniFile32 ini(Path());
            const perms before = std::filesystem::status(locked).permissions();
            std::filesystem::permissions(
                locked, perms::owner_write | perms::group_write | perms::others_write,
                std::filesystem::perm_options::remove);
            const std::string error = ErrorOf([&] { ini.WriteString("s", "k", "2"); });
            std::filesystem::permissions(locked, before);
            EXPECT_EQ(error, "Cannot create file \"" + Path() + "\". " + std::strerror(EACCES))
                << what;
        });
        EXPECT_EQ(Get(), old) << what;
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"option.ini"}) << what;
    }
}

// The file size limit is 4 bytes above the old file, so a save with a 64-byte value fails with
// EFBIG. Because the old file stays whole, the save must not have shortened it before writing the
// new text.
TEST_F(IniFileTest, SaveThatRunsOutOfRoomKeepsOldFileWhole) {
    const std::string old = "[s]\r\nk=1\r\n";
    Put(old);
    TIniFile32 ini(Path());
    std::string error;
    bool limited = false;
    {
        // Nothing may be printed while the limit holds: the test log is a file too.
        const FileSizeLimit limit(old.size() + 4);
        // Recorded while the limit holds, but asserted only after it ends, as the comment above
        // requires.
        limited = limit.Active();
        error = ErrorOf([&] { ini.WriteString("s", "k", std::string(64, 'x')); });
    }
    ASSERT_TRUE(limited);
    EXPECT_EQ(error, "Cannot create file \"" + Path() + "\". " + std::strerror(EFBIG));
    EXPECT_EQ(Get(), old);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"option.ini"});
}

// 255 bytes is the longest name common Linux file systems allow. A first save and a rewrite both
// succeed, and only that one entry is left.
TEST_F(IniFileTest, FileNameOf255BytesIsWrittenAndRewritten) {
    const std::string name(255, 'i');
    TIniFile32 ini(Folder() + name);
    ini.WriteString("s", "k", "1");
    ini.WriteString("s", "k", "2");
    EXPECT_EQ(TIniFile32(Folder() + name).ReadString("s", "k", kDefault), "2");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{name});
}

// A rewrite keeps the file's owner-only mode and leaves no other entry in the folder.
TEST_F(IniFileTest, SaveKeepsPermissionsAndLeavesNoTemporaryFile) {
    using std::filesystem::perms;
    Put("[s]\r\nk=1\r\n");
    const perms privateMode = perms::owner_read | perms::owner_write;
    std::filesystem::permissions(Path(), privateMode);
    TIniFile32 ini(Path());
    ini.WriteString("s", "k", "2");
    EXPECT_EQ(Get(), "[s]\r\nk=2\r\n");
    EXPECT_EQ(std::filesystem::status(Path()).permissions(), privateMode);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"option.ini"});
}

} // namespace
