/*
 * Tests how the edition is chosen and described. GetEditionIndex maps the Software code in
 * Initialize.ini to an edition row, ReadVersionText reads a version from the short name's version
 * file, ApplyEditionProfile fills a TEditionProfile from a row, and the EditionRow table keeps
 * which fields its four rows share. Each case writes its files into a fresh ProgramFolderFixture,
 * so no case sees another's files. The code table is parameterised so that each code runs as its
 * own named test.
 */
#include "app/EditionCodes.h"
#include "platform/AppError.h"
#include "support/ProgramFolderFixture.h"
#include "ui/EditionProfile.h"
#include "ui/EditionRows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

struct CodeCase {
    const char* name;
    // The whole of Initialize.ini; none means no file.
    std::optional<std::string> file;
    // The row GetEditionIndex must return; 0 is also the answer for every input that is not taken
    // as a known code.
    int expectedIndex;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const CodeCase& c, std::ostream* out) {
    *out << c.name;
}

class EditionCodeTable : public testing::TestWithParam<CodeCase> {};

TEST_P(EditionCodeTable, SelectsTheRow) {
    const ProgramFolderFixture folder;
    if (GetParam().file) {
        // Binary mode keeps the CRLF line ends exactly as written on every platform.
        std::ofstream(folder.Path("Initialize.ini"), std::ios::binary) << *GetParam().file;
    }
    // Every case without a known code expects 0, so the table fixes that fallback for a missing
    // file, unknown, negative or malformed codes, a wrong section and a wrong key.
    EXPECT_EQ(GetEditionIndex(folder.Folder()), GetParam().expectedIndex);
}

// Section names match in any case but the key does not, as SectionInOtherCase and KeyInOtherCase
// show; a code with trailing characters is rejected as a whole, and a dollar prefix is read as a
// hexadecimal code.
INSTANTIATE_TEST_SUITE_P(
    Codes, EditionCodeTable,
    testing::Values(CodeCase{"NoFile", std::nullopt, 0},
                    CodeCase{"Zero", "[Program]\r\nSoftware=0\r\n", 0},
                    CodeCase{"Code34534523", "[Program]\r\nSoftware=34534523\r\n", 0},
                    CodeCase{"Code85446465", "[Program]\r\nSoftware=85446465\r\n", 1},
                    CodeCase{"Code85756756", "[Program]\r\nSoftware=85756756\r\n", 2},
                    CodeCase{"Code34526545", "[Program]\r\nSoftware=34526545\r\n", 3},
                    // Index 4 has no row: row 0 stands in for it.
                    CodeCase{"Code65488665", "[Program]\r\nSoftware=65488665\r\n", 0},
                    CodeCase{"UnknownCode", "[Program]\r\nSoftware=12345\r\n", 0},
                    CodeCase{"NegativeCode", "[Program]\r\nSoftware=-34526545\r\n", 0},
                    CodeCase{"NotANumber", "[Program]\r\nSoftware=edition3\r\n", 0},
                    CodeCase{"CodeBesideANumber", "[Program]\r\nSoftware=34526545x\r\n", 0},
                    CodeCase{"OtherSection", "[Options]\r\nSoftware=34526545\r\n", 0},
                    CodeCase{"OtherKey", "[Program]\r\nEdition=34526545\r\n", 0},
                    CodeCase{"SectionInOtherCase", "[program]\r\nSoftware=85756756\r\n", 2},
                    CodeCase{"KeyInOtherCase", "[Program]\r\nsoftware=85756756\r\n", 0},
                    CodeCase{"HexadecimalCode", "[Program]\r\nSoftware=$0517CF41\r\n", 1}),
    [](const testing::TestParamInfo<CodeCase>& testCase) {
        // Each case's name becomes the test's suffix, so names must be unique and made of letters,
        // digits or underscores.
        return std::string(testCase.param.name);
    });

TEST(EditionCodes, AnUnreadableInitializeFileRaises) {
    const ProgramFolderFixture folder;
    // A folder in place of the file cannot be read as a file; this must raise AppError, whereas a
    // missing file gives 0 in the NoFile case.
    std::filesystem::create_directory(folder.Path("Initialize.ini"));
    EXPECT_THROW(GetEditionIndex(folder.Folder()), AppError);
}

TEST(VersionText, IsReadFromTheShortNamesVersionFile) {
    const ProgramFolderFixture folder;
    // Each short name has its own file, short name + "_verdata.ini", and the version is the whole
    // value of version= in section data, spaces included.
    std::ofstream(folder.Path("Velmora_verdata.ini")) << "[data]\nversion=2.5\n";
    std::ofstream(folder.Path("Korvane_verdata.ini")) << "[data]\nversion=3.0 beta\n";
    EXPECT_EQ(ReadVersionText(folder.Folder(), "Velmora"), "2.5");
    EXPECT_EQ(ReadVersionText(folder.Folder(), "Korvane"), "3.0 beta");
}

TEST(VersionText, DefaultsTo1Point0WithoutFileOrKey) {
    const ProgramFolderFixture folder;
    EXPECT_EQ(ReadVersionText(folder.Folder(), "Velmora"), "1.0");
    // A version key in another section, or a different key in data, still gives the default.
    std::ofstream(folder.Path("Velmora_verdata.ini")) << "[data]\nbuild=7\n[other]\nversion=9\n";
    EXPECT_EQ(ReadVersionText(folder.Folder(), "Velmora"), "1.0");
}

TEST(ApplyEditionProfile, BuildsTheVersionLineWithoutABlank) {
    TEditionProfile profile;
    // The version reader is passed in as a callable, so the test decides the version text without
    // any file.
    ApplyEditionProfile(profile, 0, [](const std::string&) { return "2.5"; });
    EXPECT_EQ(profile.VersionText, "2.5");
    // The prefix and the version are joined with no space: "Version:" + "2.5".
    EXPECT_EQ(profile.VersionLine, "Version:2.5");
}

TEST(ApplyEditionProfile, ReadsTheVersionOfTheRowsShortName) {
    for (int index = 0; index < EditionRowCount; ++index) {
        TEditionProfile profile;
        std::vector<std::string> asked;
        // Records each short name asked for, which checks that each profile makes exactly one
        // lookup and that it uses the row's own short name.
        ApplyEditionProfile(profile, index, [&](const std::string& shortName) {
            asked.push_back(shortName);
            return "1.0";
        });
        EXPECT_EQ(asked, std::vector<std::string>{profile.ShortName}) << index;
    }
}

TEST(ApplyEditionProfile, FillsEveryFieldOfEveryRow) {
    for (int index = 0; index < EditionRowCount; ++index) {
        SCOPED_TRACE(index);
        TEditionProfile profile;
        ApplyEditionProfile(profile, index, [](const std::string&) { return "1.0"; });
        for (const std::string* field :
             {&profile.ShortName, &profile.BrandName, &profile.ProductTitle, &profile.CompanyName,
              &profile.CopyrightLine, &profile.HomePage, &profile.SupportMail, &profile.HelpFile}) {
            // Only emptiness is checked here; the texts themselves belong to the rows.
            EXPECT_FALSE(field->empty());
        }
        EXPECT_EQ(profile.AboutCaption, "About");
        EXPECT_EQ(profile.EditionLabel, "General");
        EXPECT_EQ(profile.LanguageList, (std::vector<std::string>{"English", "Chinese"}));
        // These captions, the language list and the index -1 are the same for every row.
        EXPECT_EQ(profile.LanguageIndex, -1);
    }
}

std::string Domain(const std::string& address) {
    const auto scheme = address.find("://");
    // The host starts after "://" for a web address, or after the "@" of a mail address; with
    // neither, npos + 1 wraps to 0 and the whole text is taken.
    const auto start = scheme == std::string::npos ? address.find('@') + 1 : scheme + 3;
    // The host ends at the first "/" after its start, or at the end of the text when there is
    // none, because the count then reaches past the end.
    std::string host = address.substr(start, address.find('/', start) - start);
    if (host.rfind("www.", 0) == 0) {
        host.erase(0, 4);
    }
    return host;
}

// Which rows share a value is fixed; the values themselves are the brand's.
TEST(EditionRows, KeepTheSharingPatternOfTheFourEditions) {
    const TEditionRow& r0 = EditionRow(0);
    const TEditionRow& r1 = EditionRow(1);
    const TEditionRow& r2 = EditionRow(2);
    const TEditionRow& r3 = EditionRow(3);
    using S = std::string;
    // Rows 0 to 2 share one short name and every naming field, while row 3 differs in each of
    // them.
    for (const TEditionRow* row : {&r0, &r1, &r2}) {
        EXPECT_EQ(S(row->ShortName), "Velmora");
        EXPECT_EQ(S(row->BrandName), S(r0.BrandName));
        EXPECT_EQ(S(row->ProductTitle), S(r0.ProductTitle));
        EXPECT_EQ(S(row->CompanyName), S(r0.CompanyName));
        EXPECT_EQ(S(row->HelpFile), S(r0.HelpFile));
    }
    EXPECT_NE(S(r3.ShortName), S(r0.ShortName));
    EXPECT_NE(S(r3.BrandName), S(r0.BrandName));
    EXPECT_NE(S(r3.ProductTitle), S(r0.ProductTitle));
    EXPECT_NE(S(r3.CompanyName), S(r0.CompanyName));
    EXPECT_NE(S(r3.HelpFile), S(r0.HelpFile));

    // Rows 0, 2 and 3 name a range of years; row 1 its first year only.
    EXPECT_EQ(S(r2.CopyrightLine), S(r0.CopyrightLine));
    EXPECT_EQ(S(r3.CopyrightLine), S(r0.CopyrightLine));
    const S range = r0.CopyrightLine;
    ASSERT_NE(range.find('-'), S::npos);
    EXPECT_EQ(S(r1.CopyrightLine), range.substr(0, range.find('-')));

    // Every home page must be distinct and end in one of three allowed domains.
    const S homePages[] = {r0.HomePage, r1.HomePage, r2.HomePage, r3.HomePage};
    for (int a = 0; a < 4; ++a) {
        const S domain = Domain(homePages[a]);
        EXPECT_TRUE(domain.ends_with("example.com") || domain.ends_with("example.org") ||
                    domain.ends_with("example.net"))
            << homePages[a];
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_NE(homePages[a], homePages[b]);
        }
    }
    // Row 1 reuses row 0's support mail; rows 0, 2 and 3 each mail from their home page's domain,
    // and row 2's and row 3's mail differ from the others.
    EXPECT_EQ(S(r1.SupportMail), S(r0.SupportMail));
    EXPECT_EQ(Domain(r0.SupportMail), Domain(r0.HomePage));
    EXPECT_EQ(Domain(r2.SupportMail), Domain(r2.HomePage));
    EXPECT_EQ(Domain(r3.SupportMail), Domain(r3.HomePage));
    EXPECT_NE(S(r2.SupportMail), S(r0.SupportMail));
    EXPECT_NE(S(r3.SupportMail), S(r2.SupportMail));
}

TEST(EditionRows, HaveNoRowBeyondTheFourth) {
    // Both ends of the range are checked: an index past the fourth row or below zero throws
    // std::out_of_range.
    EXPECT_THROW(EditionRow(4), std::out_of_range);
    EXPECT_THROW(EditionRow(-1), std::out_of_range);
}

} // namespace
