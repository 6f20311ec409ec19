/*
 * Unit tests of ParseCliArguments, which turns an argument list into a TCliParse that holds either
 * Options or an Error message. A parameterised suite feeds argument lists that must be refused and
 * compares the exact message. The other tests read the fields of the accepted TCliOptions: the
 * command, the paths, the output settings, Jobs, the report paths and the Json and Quiet flags.
 * Paths and option values are passed as raw bytes, some of them not UTF-8, and must come back
 * unchanged.
 */
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace {

// One refused argument list and the exact error text the parser must give for it.
struct RefusedCase {
    std::vector<std::string> Args;
    const char* Why;
};

// gtest finds this by argument-dependent lookup to name a failing parameter, so a failure shows
// the arguments joined by spaces instead of the struct's raw bytes.
void PrintTo(const RefusedCase& param, std::ostream* out) {
    for (const std::string& arg : param.Args) {
        *out << arg << ' ';
    }
}

class CliOptionsRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(CliOptionsRefused, SaysWhy) {
    const TCliParse parse = ParseCliArguments(GetParam().Args);
    // A refusal leaves Options empty, and the message alone carries the reason.
    EXPECT_FALSE(parse.Options);
    EXPECT_EQ(parse.Error, GetParam().Why);
}

// The cases cover each way of refusing: no command or an unknown one, an option given to a command
// it does not belong to, an option missing its value (at the end or given as an empty string), and
// report merge without files or without an output.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliOptionsRefused,
    testing::Values(
        RefusedCase{{}, "no command given"}, RefusedCase{{"mend", "a.mp4"}, "unknown command mend"},
        RefusedCase{{"repair", "--verify", "a.mp3"}, "--verify is an option of fix"},
        RefusedCase{{"check", "--continue-after-failure", "a.mp3"},
                    "--continue-after-failure is an option of fix"},
        RefusedCase{{"repair", "--html", "r.html", "a.mp3"},
                    "--html writes the report of a check or a merge"},
        RefusedCase{{"report", "a.jsonl"}, "unknown command report"},
        RefusedCase{{"check"}, "no file or folder given"},
        RefusedCase{{"check", "--frobnicate", "a.mp3"}, "unknown option --frobnicate"},
        RefusedCase{{"check", "a.mp3", "--csv"}, "--csv needs a value"},
        RefusedCase{{"fix", "a.mp3", "--output", ""}, "--output needs a value"},
        RefusedCase{{"check", "--verify", "a.mp3"}, "--verify is an option of fix"},
        RefusedCase{{"check", "--output", "d", "a.mp3"}, "--output is an option of fix and repair"},
        RefusedCase{{"fix", "--reference", "r.mp4", "a.mp4"}, "--reference is an option of repair"},
        RefusedCase{{"repair", "a.mp4", "--reference"}, "--reference needs a value"},
        RefusedCase{{"fix", "--csv", "r.csv", "a.mp3"},
                    "--csv writes the report of a check or a merge"},
        RefusedCase{{"report", "merge"}, "report merge needs the .jsonl files to merge"},
        RefusedCase{{"report", "merge", "a.jsonl"},
                    "report merge needs --csv FILE, --html FILE or --json"}));

// The "--" ends option parsing, so "-x.mp3" after it is a path and not an unknown option; the \xE9
// and \xFF bytes check that values are stored byte for byte.
TEST(CliOptions, FixTakesItsOptionsAndKeepsPathBytes) {
    const std::string notUtf8 = "caf\xE9.mp3";
    const TCliParse parse =
        ParseCliArguments({"fix", "--output", "out\xFF", notUtf8, "--verify", "--salvage",
                           "--continue-after-failure", "--json", "-q", "--", "-x.mp3"});
    ASSERT_TRUE(parse.Options) << parse.Error;
    const TCliOptions& options = *parse.Options;
    EXPECT_EQ(options.Command, CliCommand::Fix);
    EXPECT_EQ(options.Paths, (std::vector<std::string>{notUtf8, "-x.mp3"}));
    EXPECT_TRUE(options.Output.CreateNewOutputFile);
    // OutputDirOption is 1 when --output was given and 0 when copies go beside the inputs.
    EXPECT_EQ(options.Output.OutputDirOption, 1);
    EXPECT_EQ(options.Output.OutputDirectory, "out\xFF");
    EXPECT_TRUE(options.Output.VerifyCopies);
    EXPECT_TRUE(options.Output.SalvageReads);
    EXPECT_TRUE(options.Output.ContinueAfterFailure);
    EXPECT_TRUE(options.Json);
    EXPECT_TRUE(options.Quiet);
}

TEST(CliOptions, RepairWritesBesideTheInputsOrIntoTheOutputFolder) {
    const TCliParse beside = ParseCliArguments({"repair", "a.mp3"});
    ASSERT_TRUE(beside.Options) << beside.Error;
    EXPECT_EQ(beside.Options->Command, CliCommand::Repair);
    EXPECT_EQ(beside.Options->Output.OutputDirOption, 0);
    // Without --reference the reference path stays empty.
    EXPECT_EQ(beside.Options->Reference, "");
    const TCliParse folder = ParseCliArguments(
        {"repair", "--output", "out", "a.mp4", "--reference", "ref\xFF.mp4", "--json"});
    ASSERT_TRUE(folder.Options) << folder.Error;
    EXPECT_EQ(folder.Options->Output.OutputDirOption, 1);
    EXPECT_EQ(folder.Options->Output.OutputDirectory, "out");
    EXPECT_EQ(folder.Options->Reference, "ref\xFF.mp4");
    EXPECT_EQ(folder.Options->Paths, std::vector<std::string>{"a.mp4"});
    EXPECT_TRUE(folder.Options->Json);
}

TEST(CliOptions, FixWritesCopiesBesideTheInputsUnlessToldOtherwise) {
    const TCliParse plain = ParseCliArguments({"fix", "a.mp3"});
    ASSERT_TRUE(plain.Options);
    EXPECT_TRUE(plain.Options->Output.CreateNewOutputFile);
    EXPECT_EQ(plain.Options->Output.OutputDirOption, 0);
    EXPECT_FALSE(plain.Options->Output.VerifyCopies);
    EXPECT_FALSE(plain.Options->Output.SalvageReads);
    EXPECT_FALSE(plain.Options->Output.ContinueAfterFailure);

    // --no-copies turns off the new-file default that fix otherwise sets.
    const TCliParse none = ParseCliArguments({"fix", "--no-copies", "a.mp3"});
    ASSERT_TRUE(none.Options);
    EXPECT_FALSE(none.Options->Output.CreateNewOutputFile);
}

// Help wins only over what comes after it: an unknown option before -h is still refused, while one
// after -h is ignored.
TEST(CliOptions, HelpAndVersionWinOverEverythingElse) {
    EXPECT_EQ(ParseCliArguments({"--help"}).Options->Command, CliCommand::Help);
    EXPECT_EQ(ParseCliArguments({"check", "--bogus-later", "-h"}).Error,
              "unknown option --bogus-later");
    EXPECT_EQ(ParseCliArguments({"check", "-h", "--bogus-later"}).Options->Command,
              CliCommand::Help);
    EXPECT_EQ(ParseCliArguments({"--version"}).Options->Command, CliCommand::Version);
}

// Jobs stays 0 without -j or --jobs; both spellings take the count as the next argument, and 256
// is accepted.
TEST(CliOptions, CheckTakesTheNumberOfFilesAtOnce) {
    EXPECT_EQ(ParseCliArguments({"check", "a.mp3"}).Options->Jobs, 0);
    EXPECT_EQ(ParseCliArguments({"check", "-j", "3", "a.mp3"}).Options->Jobs, 3);
    EXPECT_EQ(ParseCliArguments({"check", "--jobs", "256", "a.mp3"}).Options->Jobs, 256);
}

// After "report merge" the remaining non-option arguments are the .jsonl inputs, and --html names
// the merged report.
TEST(CliOptions, ReportMergeTakesItsFilesAndReports) {
    const TCliParse parse =
        ParseCliArguments({"report", "merge", "a.jsonl", "b.jsonl", "--html", "all.html"});
    ASSERT_TRUE(parse.Options) << parse.Error;
    EXPECT_EQ(parse.Options->Command, CliCommand::ReportMerge);
    EXPECT_EQ(parse.Options->Paths, (std::vector<std::string>{"a.jsonl", "b.jsonl"}));
    EXPECT_EQ(parse.Options->HtmlPath, "all.html");
}

} // namespace
