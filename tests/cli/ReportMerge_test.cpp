/*
 * End-to-end tests of the CLI's report merge. The first test takes the first sh code block under a
 * README heading and points its /srv/media root at a temporary collection of four shares. It runs
 * the block through bash with the CLI's folder on PATH, then checks the per-share .jsonl files and
 * the merged CSV and HTML. The second test checks that merge refuses a bad line or a missing file
 * with status 2 and writes a valid line back unchanged.
 */
#include "CliMedia.h"
#include "CliProcess.h"

#include "BuildConfig.h"
#include "check/CheckJson.h"
#include "support/ReadWhole.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The README's commands for a collection over many processes, as they stand there.
std::string CollectionCommands() {
    // SourceDataFolder is joined to "../README.md" directly, so it must end in a separator.
    const std::string readme = ReadWhole(std::string(SourceDataFolder) + "../README.md");
    const std::string heading = "### Collections larger than one machine";
    const std::size_t section = readme.find(heading);
    // If the heading is missing, section is npos and a find from npos also gives npos, so the
    // check below catches it.
    const std::size_t start = readme.find("```sh\n", section);
    const std::size_t end = readme.find("```\n", start + 6);
    if (section == std::string::npos || start == std::string::npos || end == std::string::npos) {
        return {};
    }
    // 6 is the length of "```sh\n", so the text returned starts after the opening fence and stops
    // before the closing one.
    return readme.substr(start + 6, end - start - 6);
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Searching again from at + 1 counts overlapping matches too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ReportMerge, TheReadmesCollectionCommandsCheckFourSharesInParallelAndMergeThem) {
    std::string commands = CollectionCommands();
    ASSERT_NE(commands.find("parallel -j4"), std::string::npos) << commands;
    TCliMedia media;
    const std::string collection = media.Path("srv");
    for (const char* share : {"music", "photos", "video", "old"}) {
        std::filesystem::create_directories(collection + "/" + share + "/inner");
        std::filesystem::copy_file(media.Path("good.mp3"), collection + "/" + share + "/a.mp3");
        std::filesystem::copy_file(media.Path("good.mp4"),
                                   collection + "/" + share + "/inner/b.mp4");
    }
    // cut.mp3 goes into the old share only, making one damaged file in the whole collection.
    std::filesystem::copy_file(media.Path("cut.mp3"), collection + "/old/cut.mp3");
    const std::string reports = media.Path("reports");
    std::filesystem::create_directories(reports);
    const std::size_t root = commands.find("/srv/media");
    ASSERT_NE(root, std::string::npos);
    // Only the first occurrence of /srv/media is replaced.
    commands.replace(root, std::string("/srv/media").size(), collection);
    std::ofstream(reports + "/run.sh") << commands;
    const std::string bin = std::filesystem::path(VELMORA_CLI).parent_path().string();
    // The script runs from reports, so its relative outputs such as run.log land there; the CLI's
    // folder goes first on PATH so the script's commands reach this build.
    const int status = std::system(
        ("cd '" + reports + "' && PATH='" + bin + "':\"$PATH\" bash run.sh > run.log 2>&1")
            .c_str());
    // The merge's status: one file of the collection is damaged.
    EXPECT_EQ(WEXITSTATUS(status), 1) << ReadWhole(reports + "/run.log");

    for (const char* share : {"music", "photos", "video", "old"}) {
        EXPECT_TRUE(std::filesystem::exists(reports + "/" + share + ".jsonl")) << share;
    }
    const std::string csv = ReadWhole(reports + "/all.csv");
    // Each share adds one a.mp3 and one inner/b.mp4, so the merged CSV names each four times and
    // cut.mp3 once.
    EXPECT_EQ(CountOf(csv, "/a.mp3"), 4u) << csv;
    EXPECT_EQ(CountOf(csv, "/inner/b.mp4"), 4u);
    EXPECT_EQ(CountOf(csv, "/old/cut.mp3"), 1u);
    const std::string html = ReadWhole(reports + "/all.html");
    for (const char* share : {"music", "photos", "video", "old"}) {
        EXPECT_NE(html.find(std::string("/") + share + "/inner/b.mp4"), std::string::npos) << share;
    }
}

TEST(ReportMerge, RefusesALineThatIsNotACheckedFileAndSaysWhere) {
    TCliMedia media;
    std::ofstream(media.Path("good.jsonl")) << CheckJsonLine({"x.mp3", {}}).toStdString() << "\n";
    std::ofstream(media.Path("bad.jsonl")) << "\n{\"path\": \"y.mp3\"}\n";
    const TCliRun run =
        RunCli({"report", "merge", "good.jsonl", "bad.jsonl", "--json"}, media.Folder());
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("bad.jsonl:2: not a checked file's line"), std::string::npos) << run.Err;

    const TCliRun missing = RunCli({"report", "merge", "none.jsonl", "--json"}, media.Folder());
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find("cannot read none.jsonl"), std::string::npos) << missing.Err;

    const TCliRun good = RunCli({"report", "merge", "good.jsonl", "--json"}, media.Folder());
    EXPECT_EQ(good.Status, 0) << good.Err;
    // A merge of a single valid file writes its line back exactly, newline included.
    EXPECT_EQ(good.Out, CheckJsonLine({"x.mp3", {}}).toStdString() + "\n");
}

} // namespace
