/*
 * Runs the fix command as a child process and checks the copies it writes, its JSON lines and its
 * exit status. Each test gets a fresh TCliMedia, so copies left by one test never reach another.
 * Copies take a [Fixed] prefix, beside the input or under --output. The statuses seen are 0 for
 * success, 1 for a failed file, 2 for an unusable output folder and 3 for a termination.
 */
#include "CliMedia.h"
#include "CliProcess.h"

#include "support/ReadWhole.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::vector<QJsonObject> JsonObjects(const std::string& out) {
    std::vector<QJsonObject> objects;
    for (const QByteArray& line : QByteArray::fromStdString(out).split('\n')) {
        if (!line.isEmpty()) {
            // A line that is not JSON yields an empty object, so the field checks below fail
            // instead of crashing.
            objects.push_back(QJsonDocument::fromJson(line).object());
        }
    }
    return objects;
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted so that listings compare equal whatever order the directory yields.
    std::sort(names.begin(), names.end());
    return names;
}

class CliFix : public testing::Test {
protected:
    TCliMedia media;
};

TEST_F(CliFix, WritesByteIdenticalCopiesBesideTheInputsOrInTheOutputFolder) {
    const TCliRun beside = RunCli({"fix", "good.mp3", TCliMedia::NotUtf8Name}, media.Folder());
    EXPECT_EQ(beside.Status, 0) << beside.Err;
    for (const std::string& name : {std::string("good.mp3"), TCliMedia::NotUtf8Name}) {
        // Each copy must match its input byte for byte, including the one whose name is not UTF-8.
        EXPECT_EQ(ReadWhole(media.Path("[Fixed]" + name)), ReadWhole(media.Path(name))) << name;
    }
    // In English, as the rest of the command line speaks.
    EXPECT_NE(beside.Out.find("good.mp3: Done -> [Fixed]good.mp3\n"), std::string::npos)
        << beside.Out;

    const TCliRun elsewhere =
        RunCli({"fix", "--json", "--output", "out", "good.mp4"}, media.Folder());
    EXPECT_EQ(elsewhere.Status, 0) << elsewhere.Err;
    EXPECT_EQ(ReadWhole(media.Path("out/[Fixed]good.mp4")), ReadWhole(media.Path("good.mp4")));
    const std::vector<QJsonObject> lines = JsonObjects(elsewhere.Out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["outcome"].toString(), "done");
    EXPECT_EQ(lines[0]["copy"].toString(), "out/[Fixed]good.mp4");
    // Without --verify the copy is not checked.
    EXPECT_FALSE(lines[0]["verified"].toBool());
}

TEST_F(CliFix, VerifiesOnlyWhenAskedAndWritesNothingWithoutCopies) {
    const TCliRun verified = RunCli({"fix", "--json", "--verify", "good.mp3"}, media.Folder());
    EXPECT_EQ(verified.Status, 0) << verified.Err;
    const std::vector<QJsonObject> lines = JsonObjects(verified.Out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["outcome"].toString(), "verified");
    EXPECT_TRUE(lines[0]["verified"].toBool());

    // With the earlier copy gone, any copy written now would show up as a new entry.
    std::filesystem::remove(media.Path("[Fixed]good.mp3"));
    const std::vector<std::string> before = Entries(media.Folder());
    const TCliRun none =
        RunCli({"fix", "--json", "--no-copies", "good.mp3", "good.mp4"}, media.Folder());
    EXPECT_EQ(none.Status, 0) << none.Err;
    EXPECT_EQ(Entries(media.Folder()), before);
    for (const QJsonObject& line : JsonObjects(none.Out)) {
        // With --no-copies every line has a null copy field.
        EXPECT_TRUE(line["copy"].isNull());
    }
}

TEST_F(CliFix, AFailureEndsTheRunWithItsReasonAndStatusOne) {
    // The files are measured before the first is copied: a missing one ends the run there.
    const TCliRun run =
        RunCli({"fix", "--json", "good.mp3", "missing.mp3", "good.mp4"}, media.Folder());
    // Status 1 with nothing on standard output: the missing file stops the run before good.mp3 is
    // copied.
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("missing.mp3"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(std::filesystem::exists(media.Path("[Fixed]good.mp3")));

    const TCliRun badFolder =
        RunCli({"fix", "--output", "good.mp3/inside", "good.mp3"}, media.Folder());
    // An output folder inside a file is a usage error, status 2.
    EXPECT_EQ(badFolder.Status, 2);
    EXPECT_NE(badFolder.Err.find("cannot be used"), std::string::npos) << badFolder.Err;
}

// With --continue-after-failure the failing file gets its line and reason and the files after
// it are copied; the status still says a file failed.
TEST_F(CliFix, GoesOnAfterAFailureWhenAsked) {
    const TCliRun run =
        RunCli({"fix", "--json", "--continue-after-failure", "good.mp3", "missing.mp3", "good.mp4"},
               media.Folder());
    EXPECT_EQ(run.Status, 1) << run.Err;
    const std::vector<QJsonObject> lines = JsonObjects(run.Out);
    ASSERT_EQ(lines.size(), 3u) << run.Out;
    EXPECT_EQ(lines[0]["outcome"].toString(), "done");
    EXPECT_EQ(lines[1]["outcome"].toString(), "failed");
    EXPECT_EQ(lines[1]["path"].toString(), "missing.mp3");
    // The failing line carries the reason text and no copy.
    EXPECT_TRUE(lines[1]["text"].toString().contains("File not found")) << run.Out;
    EXPECT_TRUE(lines[1]["copy"].isNull());
    EXPECT_EQ(lines[2]["outcome"].toString(), "done");
    EXPECT_EQ(ReadWhole(media.Path("[Fixed]good.mp4")), ReadWhole(media.Path("good.mp4")));
}

TEST_F(CliFix, ATerminationStopsTheRunLeavesNoTemporaryFileAndExitsWithThree) {
    // A sparse gigabyte: long enough to be caught in the middle, nothing to read from the disk.
    const std::string big = media.Path("big.mp4");
    std::filesystem::copy_file(media.Path("good.mp4"), big);
    // Pads the copy to 2^30 bytes, 1,073,741,824.
    std::filesystem::resize_file(big, std::uintmax_t{1} << 30);
    TCliProcess process({"fix", "--json", "--output", "out", "big.mp4"}, media.Folder());
    // The progress line means the copy has begun, so SIGTERM arrives mid-copy.
    process.WaitForError("[1/1] big.mp4\n");
    process.Signal(SIGTERM);
    EXPECT_EQ(process.Wait(), 3) << process.Err();
    const std::vector<QJsonObject> lines = JsonObjects(process.Out());
    ASSERT_EQ(lines.size(), 1u) << process.Out();
    EXPECT_EQ(lines[0]["outcome"].toString(), "stopped");
    // The stopped file still counts as one of one done.
    EXPECT_NE(process.Err().find("interrupted: 1 of 1 files done"), std::string::npos)
        << process.Err();
    // The stopped copy holds what was read, and no temporary file is left beside it.
    EXPECT_EQ(Entries(media.Path("out")), std::vector<std::string>{"[Fixed]big.mp4"});
    EXPECT_LT(std::filesystem::file_size(media.Path("out/[Fixed]big.mp4")),
              std::uintmax_t{1} << 30);
}

} // namespace
