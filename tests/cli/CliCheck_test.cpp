/*
 * Runs the command-line check as a child process on a shared media folder and inspects its exit
 * status, JSON lines, report files and progress output. The suite builds one TCliMedia for all its
 * tests, so a test that adds files removes them again. Check prepends the subcommand and runs in
 * that folder, so relative names resolve there. The statuses seen are 0 when every file is good, 1
 * for any bad file or unwritable report, 2 for a usage error and 3 when interrupted.
 */
#include "CliMedia.h"
#include "CliProcess.h"

#include "check/CheckJson.h"
#include "support/ReadWhole.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using Kind = TCheckResult::Kind;

// Splits standard output into lines, skipping empty ones such as the piece after the last newline;
// every other line must parse as a report row.
std::vector<TReportRow> JsonRows(const std::string& out) {
    std::vector<TReportRow> rows;
    for (const QByteArray& line : QByteArray::fromStdString(out).split('\n')) {
        if (!line.isEmpty()) {
            const std::optional<TReportRow> row = ReportRowOfJson(line);
            EXPECT_TRUE(row) << line.toStdString();
            if (row) {
                rows.push_back(*row);
            }
        }
    }
    return rows;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Restarts one byte past each hit, so overlapping matches count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::vector<std::string> PathsOf(const std::vector<TReportRow>& rows) {
    std::vector<std::string> paths;
    for (const TReportRow& row : rows) {
        paths.push_back(row.Path);
    }
    return paths;
}

class CliCheck : public testing::Test {
protected:
    // One folder for the whole suite, made before its first test and deleted after its last.
    static void SetUpTestSuite() { media = new TCliMedia; }
    static void TearDownTestSuite() { delete media; }
    static TCliRun Check(std::vector<std::string> args) {
        args.insert(args.begin(), "check");
        return RunCli(args, media->Folder());
    }
    static TCliMedia* media;
};

TCliMedia* CliCheck::media = nullptr;

TEST_F(CliCheck, PrintsAJsonLinePerFileInOrderAndExitsByTheWorstVerdict) {
    struct Case {
        std::vector<std::string> Files;
        std::vector<Kind> Verdicts;
        int Status;
    };
    // Rows come back in argument order with the paths as given; one damaged or unreadable file
    // turns status 0 into 1.
    const std::vector<Case> cases{
        {{"good.mp3", "good.mp4"}, {Kind::Ok, Kind::Ok}, 0},
        {{"good.mp4", "cut.mp3", "good.mp3"}, {Kind::Ok, Kind::Damaged, Kind::Ok}, 1},
        {{"missing.mp3"}, {Kind::Unreadable}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--json"};
        args.insert(args.end(), c.Files.begin(), c.Files.end());
        const TCliRun run = Check(args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        const std::vector<TReportRow> rows = JsonRows(run.Out);
        ASSERT_EQ(rows.size(), c.Files.size()) << run.Out;
        EXPECT_EQ(PathsOf(rows), c.Files);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Result.Verdict, c.Verdicts[i]) << c.Files[i];
        }
    }
}

TEST_F(CliCheck, UsageErrorsExitWithTwoAndPrintNothingOnStandardOutput) {
    // An unknown option, no files at all, and an option the check subcommand does not take are
    // each usage errors.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus", "good.mp3"}, std::vector<std::string>{},
          std::vector<std::string>{"--salvage", "good.mp3"}}) {
        const TCliRun run = Check(args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("Try 'velmora-cli --help'"), std::string::npos) << run.Err;
    }
    // --help goes straight to the program, without the check subcommand.
    const TCliRun help = RunCli({"--help"}, media->Folder());
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("Usage: velmora-cli"), std::string::npos);
}

TEST_F(CliCheck, FoldersAreSearchedAsADropIs) {
    const std::string folder = media->Path("library");
    std::filesystem::create_directories(folder + "/b");
    std::filesystem::copy_file(media->Path("good.mp3"), folder + "/b/two.mp3");
    std::filesystem::copy_file(media->Path("good.mp3"), folder + "/one.mp3");
    // Hidden and non-media files are skipped, and the expected order puts a folder's own files
    // before its subfolder's.
    std::filesystem::copy_file(media->Path("good.mp3"), folder + "/.hidden.mp3");
    std::ofstream(folder + "/notes.txt") << "not media";
    const TCliRun run = Check({"--json", "library"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(PathsOf(JsonRows(run.Out)),
              (std::vector<std::string>{"library/one.mp3", "library/b/two.mp3"}));
    // Removed because the folder outlives this test; a failed EXPECT above does not skip this
    // line.
    std::filesystem::remove_all(folder);
}

TEST_F(CliCheck, KeepsTheBytesOfANameThatIsNotUtf8) {
    const TCliRun run = Check({"--json", TCliMedia::NotUtf8Name});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::vector<TReportRow> rows = JsonRows(run.Out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Path, TCliMedia::NotUtf8Name);
    EXPECT_EQ(rows[0].Result.Verdict, Kind::Ok);
}

TEST_F(CliCheck, WritesTheReportsAskedFor) {
    const TCliRun run = Check({"--csv", "r.csv", "--html", "r.html", "good.mp3", "cut.mp3"});
    EXPECT_EQ(run.Status, 1) << run.Err;
    const std::string csv = ReadWhole(media->Path("r.csv"));
    // The CSV begins with the UTF-8 byte order mark.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(csv.find("good.mp3"), std::string::npos);
    EXPECT_NE(csv.find("cut.mp3"), std::string::npos);
    EXPECT_NE(ReadWhole(media->Path("r.html")).find("cut.mp3"), std::string::npos);
    // Without --json, a line per file for people.
    EXPECT_EQ(run.Out.rfind("good.mp3: ", 0), 0u) << run.Out;

    // A report that cannot be written gives status 1 even though every file is good.
    const TCliRun unwritable = Check({"--csv", "no-such-folder/r.csv", "good.mp3"});
    EXPECT_EQ(unwritable.Status, 1);
    EXPECT_NE(unwritable.Err.find("cannot write no-such-folder/r.csv"), std::string::npos)
        << unwritable.Err;
}

TEST_F(CliCheck, ProgressIsPlainLinesInALogNothingWhenQuietAndOneLineOnATerminal) {
    // Standard error is captured here, not a terminal, so progress is one [n/total] line per file.
    const TCliRun logged = Check({"good.mp3", "good.mp4"});
    EXPECT_EQ(logged.Err, "[1/2] good.mp3\n[2/2] good.mp4\n");

    const TCliRun quiet = Check({"-q", "good.mp3", "good.mp4"});
    EXPECT_EQ(quiet.Err, "");

    // script(1) gives the child a terminal; its standard error then holds the status line,
    // drawn over itself with a carriage return and cleared to the end of the line.
    const std::string command =
        std::string("'") + VELMORA_CLI + "' check good.mp3 good.mp4 2>&1 >/dev/null";
    // In the command, 2>&1 comes before >/dev/null, so standard error goes to script's terminal
    // and only standard output is dropped; tty.out then holds just the progress drawing.
    const int status = std::system(
        ("cd '" + media->Folder() + "' && script -qec \"" + command + "\" /dev/null > tty.out")
            .c_str());
    EXPECT_EQ(status, 0);
    const std::string tty = ReadWhole(media->Path("tty.out"));
    EXPECT_NE(tty.find("\rchecking 1/2"), std::string::npos) << tty;
    EXPECT_NE(tty.find("\x1b[K"), std::string::npos);
    EXPECT_EQ(tty.find("[1/2]"), std::string::npos) << "no log lines on a terminal";
}

TEST_F(CliCheck, AnInterruptedCheckExitsWithThreeAndReportsWhatItChecked) {
    // The first file, then the same video many times: the check is still going when the first
    // result is out.
    std::vector<std::string> args{"check", "-j", "1", "--json", "--csv", "stopped.csv", "good.mp3"};
    // good.mp3 plus 400 copies of good.mp4 makes 401 files, and -j 1 checks them one at a time.
    for (int i = 0; i < 400; ++i) {
        args.push_back("good.mp4");
    }
    TCliProcess process(args, media->Folder());
    // The first JSON line means one result is out, so the signal lands in the middle of the run.
    process.WaitForOutput("\n");
    process.Signal(SIGINT);
    EXPECT_EQ(process.Wait(), 3) << process.Err();
    const std::vector<TReportRow> rows = JsonRows(process.Out());
    ASSERT_GE(rows.size(), 1u);
    EXPECT_LT(rows.size(), 401u);
    EXPECT_NE(
        process.Err().find("interrupted: " + std::to_string(rows.size()) + " of 401 files checked"),
        std::string::npos)
        << process.Err();
    // The report lists every file, those the check did not reach as not checked.
    const std::string csv = ReadWhole(media->Path("stopped.csv"));
    EXPECT_NE(csv.find("good.mp3"), std::string::npos);
    // 402 newlines: one header and a row for each of the 401 files, checked or not.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 402) << "a header and every file";
    // Every file whose row was not printed before the interrupt is marked as not checked.
    EXPECT_EQ(CountOf(csv, "未检查"), 401 - rows.size());
}

} // namespace
