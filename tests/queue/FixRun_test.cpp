/*
 * Tests a fix run's copying and bookkeeping through FixRunHarness, without a window. The tests
 * cover step counts by file size, the file and run bars, how the output path is built, rewriting
 * an existing copy, and repeated runs over the same queue. Each test queues made files, calls Run,
 * expects an empty error text, then reads the harness's display, rows, state and platform records.
 * Fixed builds the path where a copy is expected.
 */
#include "FixRunHarness.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::string Fixed(const std::string& folder, const std::string& name) {
    return folder + "[Fixed]" + name;
}

// The table follows steps = bytes / 1024 + 1 with pumps = ceil(steps / 10) and face updates =
// ceil(steps / 100). For example, 250 KiB gives 251 steps, 26 pumps and 3 updates.
TEST(FixRun, CopiesEachFileWholeInSizeKiBPlusOneSteps) {
    struct Case {
        std::int64_t bytes;
        std::int64_t steps;
        int pumps;
        int faceUpdates;
    };
    const Case cases[] = {
        {0, 1, 1, 1},
        {1023, 1, 1, 1},
        {1024, 2, 1, 1},
        {1025, 2, 1, 1},
        {10 * 1024, 11, 2, 1},
        {99 * 1024 + 5, 100, 10, 1},
        {100 * 1024, 101, 11, 2},
        {250 * 1024, 251, 26, 3},
        {3 * 1024 * 1024 + 17, 3073, 308, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        FixRunHarness run;
        const std::string input = run.MakeFile("in.bin", c.bytes, 7);
        run.Queue(input);

        EXPECT_EQ(run.Run(), "");
        EXPECT_TRUE(SameBytes(ReadWhole(Fixed(run.Folder(), "in.bin")), ReadWhole(input)));
        // Each file's bar maximum is one less than its step count, and the bar ends on that
        // maximum.
        EXPECT_EQ(run.Display.FileMaxima, std::vector<std::int64_t>{c.steps - 1});
        EXPECT_EQ(run.Display.FilePosition, c.steps - 1);
        // The run bar is set once more than there are steps: 1 extra position over the file's
        // steps.
        EXPECT_EQ(static_cast<std::int64_t>(run.Display.RunPositions.size()), c.steps + 1);
        EXPECT_EQ(run.Display.Pumps, c.pumps);
        EXPECT_EQ(run.Display.FaceUpdates, c.faceUpdates);
        EXPECT_EQ(run.Display.InitialFaces, 1);
        EXPECT_TRUE(run.Rows.Rows[0].Done);
        // Activity is switched on once at the start and off once at the end.
        EXPECT_EQ(run.Display.Activity, (std::vector<bool>{true, false}));
        EXPECT_FALSE(run.State.FixRunning);
        EXPECT_FALSE(run.FixRun.Active());
        EXPECT_EQ(run.Platform.shell.Opened, std::vector<std::string>{run.Folder()});
        EXPECT_EQ(run.Platform.sound.Played, std::vector<std::string>{"/prog/OK.wav"});
    }
}

// Files of 10, 20 and 30 KiB, filled with different values, give a run bar maximum of 60.
TEST(FixRun, RunBarCountsTheFilesDoneBeforeTheCurrentOne) {
    FixRunHarness run;
    for (const int kib : {10, 20, 30}) {
        run.Queue(run.MakeFile(std::to_string(kib), kib * 1024, kib));
    }
    std::vector<std::int64_t> runMinusFileDuringSecond;
    // The hook records the gap between the two bars at each pump of the second file. Its 21 steps
    // give three pumps.
    run.Display.OnPump = [&](int) {
        if (run.Display.Labels.back() == run.Folder() + "20") {
            runMinusFileDuringSecond.push_back(run.Display.RunPosition - run.Display.FilePosition);
        }
    };

    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.Display.RunMaxima, std::vector<std::int64_t>{60});
    EXPECT_EQ(run.Display.FileMaxima, (std::vector<std::int64_t>{10, 20, 30}));
    EXPECT_EQ(run.Display.RunPosition, 60);
    EXPECT_EQ(run.State.DoneKiB, 60);
    // Throughout the second file the run bar stands 10 ahead of the file bar.
    EXPECT_EQ(runMinusFileDuringSecond, (std::vector<std::int64_t>{10, 10, 10}));
    // The label is cleared once at the start, then set to each file in turn.
    EXPECT_EQ(run.Display.Labels,
              (std::vector<std::string>{"", run.Folder() + "10", run.Folder() + "20",
                                        run.Folder() + "30"}));
    for (const auto& row : run.Rows.Rows) {
        EXPECT_TRUE(row.Done);
        EXPECT_TRUE(SameBytes(ReadWhole(Fixed(run.Folder(), row.File)),
                              ReadWhole(row.Directory + row.File)));
    }
}

// The second run starts its bar at 0 and ends at 60, and DoneKiB counts that run alone.
TEST(FixRun, ASecondRunStartsTheRunBarAgain) {
    FixRunHarness run;
    for (const int kib : {10, 20, 30}) {
        run.Queue(run.MakeFile(std::to_string(kib), kib * 1024, kib));
    }
    EXPECT_EQ(run.Run(), "");
    const std::size_t firstRunPositions = run.Display.RunPositions.size();
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.State.DoneKiB, 60);
    EXPECT_EQ(run.Display.RunPosition, 60);
    // Only positions recorded after the first run belong to the second.
    const std::vector<std::int64_t> secondRun(run.Display.RunPositions.begin() +
                                                  static_cast<std::ptrdiff_t>(firstRunPositions),
                                              run.Display.RunPositions.end());
    EXPECT_EQ(secondRun.front(), 0);
    EXPECT_EQ(*std::max_element(secondRun.begin(), secondRun.end()), 60);
}

// With nothing queued, the run shows nothing, plays nothing and opens no folder.
TEST(FixRun, EmptyQueueShowsAndPlaysNothing) {
    FixRunHarness run;
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(run.Display.Activity.empty());
    EXPECT_EQ(run.Display.InitialFaces, 0);
    EXPECT_TRUE(run.Platform.shell.Opened.empty());
    EXPECT_TRUE(run.Platform.sound.Played.empty());
}

// Without copies the folder's file list is unchanged, yet rows are ticked and the end-of-run shell
// and sound still happen once.
TEST(FixRun, WithoutCopiesOnlyReadsThrough) {
    FixRunHarness run;
    run.Queue(run.MakeFile("a", 5000));
    run.Queue(run.MakeFile("b", 3000));
    run.Options.CreateNewOutputFile = false;
    const QStringList before = QDir(QString::fromStdString(run.Folder())).entryList(QDir::Files);

    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(QDir(QString::fromStdString(run.Folder())).entryList(QDir::Files), before);
    EXPECT_TRUE(run.Rows.Rows[0].Done);
    EXPECT_TRUE(run.Rows.Rows[1].Done);
    EXPECT_EQ(run.Platform.shell.Opened.size(), 1u);
    EXPECT_EQ(run.Platform.sound.Played.size(), 1u);
}

// Option 0 puts the copy in the input's folder and 1 in the output directory, joined with "/" even
// when it already ends in one. Option 2, like any other value such as -1, gives the bare name,
// relative to the current directory.
TEST(FixRun, OutputPathFollowsTheFolderOption) {
    struct Case {
        int option;
        std::string outputDirectory;
        std::string expected;
    };
    const Case cases[] = {
        {0, "/elsewhere", "/in/[Fixed]a.mp3"}, {1, "/out", "/out/[Fixed]a.mp3"},
        {1, "/out/", "/out//[Fixed]a.mp3"},    {2, "/out", "[Fixed]a.mp3"},
        {-1, "/out", "[Fixed]a.mp3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TFixRun::OutputPath("/in/", "a.mp3", {true, c.option, c.outputDirectory}),
                  c.expected);
    }
}

// The second part runs with the current directory set to "out" and its copy removed first, so the
// new copy can only come from the bare-name path.
TEST(FixRun, CopiesGoToTheOutputFolderOrTheCurrentDirectory) {
    FixRunHarness run;
    const std::string input = run.MakeFile("clip.avi", 4096);
    QDir(QString::fromStdString(run.Folder())).mkdir("out");
    run.Queue(input);
    run.Options = {true, 1, run.Folder() + "out"};
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "out/[Fixed]clip.avi"), ReadWhole(input)));

    run.Options = {true, 2, ""};
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(run.Folder() + "out"));
    QDir(QString::fromStdString(run.Folder() + "out")).remove("[Fixed]clip.avi");
    const std::string error = run.Run();
    // The current directory is restored before any check, so a failed expectation cannot leave the
    // process in "out".
    QDir::setCurrent(previous);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "out/[Fixed]clip.avi"), ReadWhole(input)));
}

// An existing 50000-byte copy is longer than the 2000-byte input, so the copy must be truncated,
// not only overwritten. The input is queued twice.
TEST(FixRun, AnExistingCopyIsRewrittenFromTheStart) {
    FixRunHarness run;
    const std::string input = run.MakeFile("a", 2000);
    run.MakeFile("[Fixed]a", 50000, 9);
    run.Queue(input);
    run.Queue(input);
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(SameBytes(ReadWhole(Fixed(run.Folder(), "a")), ReadWhole(input)));
    EXPECT_TRUE(run.Rows.Rows[1].Done);
}

// Rows left Done by the first run are copied again by the second, and each run sets the initial
// face once.
TEST(FixRun, ASecondRunProcessesDoneRowsAgain) {
    FixRunHarness run;
    const std::string input = run.MakeFile("a", 2000);
    run.Queue(input);
    EXPECT_EQ(run.Run(), "");
    std::remove(Fixed(run.Folder(), "a").c_str());
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(SameBytes(ReadWhole(Fixed(run.Folder(), "a")), ReadWhole(input)));
    EXPECT_EQ(run.Display.InitialFaces, 2);
}

} // namespace
