#include "FixRunHarness.h"

#include <gtest/gtest.h>

namespace {

std::string Prefix(const std::string& bytes, std::int64_t length) {
    return bytes.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(length, bytes.size())));
}

// A Stop served by the pump of step s still lets step s move its bytes: s + 1 steps are done.
TEST(FixRunStop, LeavesExactlyTheBytesOfTheStepsDone) {
    struct Case {
        std::int64_t bytes;
        int stopAtPump;
    };
    const Case cases[] = {{5 * 1024 * 1024 + 3, 0},   {5 * 1024 * 1024 + 3, 1},
                          {5 * 1024 * 1024 + 3, 102}, {5 * 1024 * 1024 + 3, 103},
                          {5 * 1024 * 1024 + 3, 511}, {20 * 1024, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " stop at pump " << c.stopAtPump);
        FixRunHarness run;
        const std::string input = run.MakeFile("in", c.bytes, 3);
        run.Queue(input);
        run.Display.OnPump = [&](int pump) {
            if (pump == c.stopAtPump) {
                run.State.FixRunning = false;
            }
        };
        const int descriptors = OpenDescriptorCount();

        EXPECT_EQ(run.Run(), "");
        const std::int64_t stepsDone = std::int64_t(c.stopAtPump) * 10 + 1;
        EXPECT_EQ(run.Display.FilePosition, stepsDone - 1);
        EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]in"),
                              Prefix(ReadWhole(input), 1025 * stepsDone)));
        EXPECT_FALSE(run.Rows.Rows[0].Done);
        // The row says how much of the input its copy holds.
        ASSERT_TRUE(run.Rows.Rows[0].Result);
        EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Stopped);
        EXPECT_EQ(run.Rows.Rows[0].Result->ReadBytes, std::min(1025 * stepsDone, c.bytes));
        EXPECT_EQ(run.Rows.Rows[0].Result->InputBytes, c.bytes);
        EXPECT_TRUE(run.Rows.Rows[0].Result->PrefixCopy);
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
        EXPECT_EQ(run.Display.Activity, (std::vector<bool>{true, false}));
        EXPECT_EQ(run.Platform.shell.Opened.size(), 1u);
        EXPECT_EQ(run.Platform.sound.Played.size(), 1u);
    }
}

TEST(FixRunStop, DuringTheSecondOfThreeFiles) {
    FixRunHarness run;
    for (const int kib : {10, 40, 30}) {
        run.Queue(run.MakeFile(std::to_string(kib) + "k", kib * 1024 + 11, kib));
    }
    run.Display.OnPump = [&](int) {
        if (run.Display.Labels.back() == run.Folder() + "40k" && run.Display.FilePosition == 19) {
            run.State.FixRunning = false;
        }
    };

    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]10k"), ReadWhole(run.Folder() + "10k")));
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]40k"),
                          ReadWhole(run.Folder() + "40k").substr(0, 21 * 1025)));
    EXPECT_FALSE(Exists(run.Folder() + "[Fixed]30k"));
    EXPECT_TRUE(run.Rows.Rows[0].Done);
    EXPECT_FALSE(run.Rows.Rows[1].Done);
    ASSERT_TRUE(run.Rows.Rows[1].Result);
    EXPECT_EQ(run.Rows.Rows[1].Result->ReadBytes, 21 * 1025);
    EXPECT_FALSE(run.Rows.Rows[2].Done);
    EXPECT_FALSE(run.Rows.Rows[2].Result);
    EXPECT_EQ(run.Platform.shell.Opened, std::vector<std::string>{run.Folder()});
    EXPECT_EQ(run.Platform.sound.Played.size(), 1u);
}

TEST(FixRunStop, DuringTheOnlyStepOfASmallFileKeepsTheCopyButNotTheTick) {
    FixRunHarness run;
    const std::string input = run.MakeFile("small", 700);
    run.Queue(input);
    run.Display.OnPump = [&](int) { run.State.FixRunning = false; };
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]small"), ReadWhole(input)));
    EXPECT_FALSE(run.Rows.Rows[0].Done);
    ASSERT_TRUE(run.Rows.Rows[0].Result);
    EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Stopped);
    EXPECT_EQ(run.Rows.Rows[0].Result->ReadBytes, 700);
    EXPECT_EQ(run.Rows.Rows[0].Result->InputBytes, 700);
}

TEST(FixRunStop, WithoutCopiesTheRowSaysHowFarTheInputWasRead) {
    FixRunHarness run;
    run.Options.CreateNewOutputFile = false;
    run.Queue(run.MakeFile("in", 64 * 1024));
    run.Display.OnPump = [&](int pump) {
        if (pump == 1) {
            run.State.FixRunning = false;
        }
    };
    EXPECT_EQ(run.Run(), "");
    ASSERT_TRUE(run.Rows.Rows[0].Result);
    EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Stopped);
    EXPECT_EQ(run.Rows.Rows[0].Result->ReadBytes, 11 * 1025);
    EXPECT_FALSE(run.Rows.Rows[0].Result->PrefixCopy);
    EXPECT_EQ(Entries(run.Folder()), std::vector<std::string>{"in"});
}

// Whatever becomes of a run, no row keeps what an earlier one did.
TEST(FixRunStop, EveryRowsEarlierResultIsClearedWhenARunStarts) {
    FixRunHarness run;
    run.Options.VerifyCopies = true;
    run.Queue(run.MakeFile("first", 64 * 1024));
    const std::string second = run.MakeFile("second", 3000, 2);
    run.Queue(second);
    EXPECT_EQ(run.Run(), "");
    ASSERT_TRUE(run.Rows.Rows[1].Result);
    EXPECT_EQ(run.Rows.Rows[1].Result->Outcome, FileOutcome::Verified);

    // Stopped in the first file: the second was not copied this time.
    run.Display.OnPump = [&](int) { run.State.FixRunning = false; };
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Stopped);
    EXPECT_FALSE(run.Rows.Rows[1].Done);
    EXPECT_FALSE(run.Rows.Rows[1].Result);

    // Failed before any copy: no row has a result.
    run.Display.OnPump = nullptr;
    EXPECT_EQ(run.Run(), "");
    std::remove(second.c_str());
    EXPECT_EQ(run.Run(), "File not found\n" + second);
    for (const FakeRows::Row& row : run.Rows.Rows) {
        EXPECT_FALSE(row.Done);
        EXPECT_FALSE(row.Result);
    }
}

TEST(FixRunStop, ForCloseSkipsTheFolderAndTheSound) {
    FixRunHarness run;
    const std::string input = run.MakeFile("in", 64 * 1024);
    run.Queue(input);
    run.Display.OnPump = [&](int pump) {
        if (pump == 2) {
            run.FixRun.StopForClose();
        }
    };
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(
        SameBytes(ReadWhole(run.Folder() + "[Fixed]in"), ReadWhole(input).substr(0, 21 * 1025)));
    EXPECT_TRUE(run.Platform.shell.Opened.empty());
    EXPECT_TRUE(run.Platform.sound.Played.empty());
    EXPECT_FALSE(run.State.FixRunning);

    // The next run finishes as usual again.
    run.Display.OnPump = nullptr;
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.Platform.sound.Played.size(), 1u);
}

TEST(FixRunWhileActive, ASecondStartIsIgnored) {
    FixRunHarness run;
    run.Queue(run.MakeFile("a", 30 * 1024));
    int nestedActivity = -1;
    run.Display.OnPump = [&](int pump) {
        if (pump == 1) {
            const std::size_t before = run.Display.Activity.size();
            run.FixRun.StartFixRun();
            nestedActivity = static_cast<int>(run.Display.Activity.size() - before);
        }
    };
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(nestedActivity, 0);
    EXPECT_EQ(run.Display.InitialFaces, 1);
    EXPECT_EQ(run.Platform.sound.Played.size(), 1u);
}

TEST(FixRunWhileActive, RowsAddedDuringARunWaitForTheNext) {
    FixRunHarness run;
    run.Queue(run.MakeFile("a", 30 * 1024));
    const std::string late = run.MakeFile("late", 1000);
    run.Display.OnPump = [&](int pump) {
        if (pump == 0) {
            run.Queue(late);
        }
    };
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(run.Rows.Rows[0].Done);
    EXPECT_FALSE(run.Rows.Rows[1].Done);
    EXPECT_FALSE(Exists(run.Folder() + "[Fixed]late"));
    EXPECT_EQ(run.Display.RunMaxima, std::vector<std::int64_t>{30});

    run.Display.OnPump = nullptr;
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(run.Rows.Rows[1].Done);
    EXPECT_TRUE(Exists(run.Folder() + "[Fixed]late"));
}

TEST(FixRunWhileActive, EachFileKeepsTheOptionsItStartedWith) {
    FixRunHarness run;
    const std::string first = run.MakeFile("first", 40 * 1024);
    const std::string second = run.MakeFile("second", 2000);
    run.Queue(first);
    run.Queue(second);
    run.Display.OnPump = [&](int pump) {
        if (pump == 1) {
            run.Options.CreateNewOutputFile = false;
        }
    };
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]first"), ReadWhole(first)));
    EXPECT_FALSE(Exists(run.Folder() + "[Fixed]second"));
    EXPECT_TRUE(run.Rows.Rows[1].Done);
}

} // namespace
