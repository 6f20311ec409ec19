/*
 * Exercises the read-back check a fix run makes on each copy when VerifyCopies is set, driving the
 * run through FixRunHarness with its fake display, rows, platform and call counters. Each test
 * makes and queues input files and may arm a fault, such as flipping one read-back byte or growing
 * the copy, either directly or from a label or pump hook that fires mid-run. It then calls Run and
 * checks the returned text, the row's outcome and tick, the display's verify counters and the
 * files left in the folder. Run returns an empty string when the run reports no error, and
 * otherwise the error text followed by the copy's path.
 */
#include "FixRunHarness.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Sizes 0, 1025 and 3 MiB + 7 cover an empty file, a file one byte past a KiB, and a file that
// crosses several 1 MiB blocks.
TEST(FixRunVerify, ACopyReadBackIdenticalIsMarkedVerifiedAfterASecondPassOfTheFileBar) {
    struct Case {
        const char* name;
        std::int64_t size;
    };
    for (const Case c : {Case{"empty.avi", 0}, Case{"step.mp3", 1025},
                         Case{"blocks.mkv", (std::int64_t(3) << 20) + 7}}) {
        SCOPED_TRACE(c.name);
        FixRunHarness run;
        run.Options.VerifyCopies = true;
        const std::string input = run.MakeFile(c.name, c.size);
        run.Queue(input);
        EXPECT_EQ(run.Run(), "");
        // The copy sits beside its input with "[Fixed]" before the name and must match it byte for
        // byte.
        EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]" + c.name), ReadWhole(input)));
        ASSERT_TRUE(run.Rows.Rows[0].Result);
        EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Verified);
        EXPECT_TRUE(run.Rows.Rows[0].Done);
        // A nonzero ReadAts count shows the copy was actually read from disk, not just taken as
        // written.
        EXPECT_GT(run.Calls.ReadAts, 0);
        // The bar starts again at 0 and takes every step once more.
        EXPECT_EQ(run.Display.Verifications, 1);
        // The verify bar takes size / 1024 + 2 steps: 2 for the empty file, 3 for 1025 bytes, and
        // 3074 for 3 MiB + 7.
        EXPECT_EQ(run.Display.VerifySteps, c.size / 1024 + 2);
        EXPECT_FALSE(run.Display.Verifying);
        // A run in which every copy verified leaves nothing for the summary to report.
        EXPECT_EQ(run.FixRun.Summary(CreateMessageList()), "");
        // A run where everything went well ends as always.
        EXPECT_EQ(run.Platform.sound.Played.size(), 1u);
    }
}

// Three queued files show that a failed check stops the run at the second file, with the third
// never started.
TEST(FixRunVerify, ACopySpoiltBeforeItsReadBackFailsNamingTheFirstDifferentByte) {
    FixRunHarness run;
    run.Options.VerifyCopies = true;
    const std::string first = run.MakeFile("first.avi", 5000, 1);
    const std::string second = run.MakeFile("second.avi", 3 * 1024 * 1024, 2);
    run.Queue(first);
    run.Queue(second);
    run.Queue(run.MakeFile("third.avi", 10, 3));
    // OnLabel fires when the display shows a file's path, so the fault is armed only once the
    // second file begins.
    run.Display.OnLabel = [&](const std::string& path) {
        if (path == second) {
            // 2 * 1024 * 1024 + 1 = 2097153, the byte the error text must name.
            run.Calls.FlipReadBackAt = 2 * 1024 * 1024 + 1;
        }
    };
    EXPECT_EQ(run.Run(), "The copy differs from the input at byte 2097153\n" + run.Folder() +
                             "[Fixed]second.avi");
    EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Verified);
    ASSERT_TRUE(run.Rows.Rows[1].Result);
    EXPECT_EQ(run.Rows.Rows[1].Result->Outcome, FileOutcome::Failed);
    EXPECT_FALSE(run.Rows.Rows[1].Done);
    EXPECT_FALSE(run.Rows.Rows[2].Done);
    // The spoilt copy never takes its name; the run stopped as at any failure.
    EXPECT_EQ(Entries(run.Folder()), (std::vector<std::string>{"[Fixed]first.avi", "first.avi",
                                                               "second.avi", "third.avi"}));
    // A run that stops on a failure plays no sound.
    EXPECT_TRUE(run.Platform.sound.Played.empty());
    EXPECT_FALSE(run.Display.Verifying);
    EXPECT_FALSE(run.FixRun.HadLosses());
}

// A copy changed on disk between its write and its read-back is never taken for the input's.
TEST(FixRunVerify, ACopyOneByteLongerThanItsInputFails) {
    // Sizes 0, 1025, exactly 1 MiB and 3 MiB + 7 put the extra byte after nothing, after a partial
    // KiB, on a block boundary and past several blocks.
    for (const std::int64_t size : {std::int64_t(0), std::int64_t(1025), std::int64_t(1) << 20,
                                    (std::int64_t(3) << 20) + 7}) {
        SCOPED_TRACE(size);
        FixRunHarness run;
        run.Options.VerifyCopies = true;
        run.Queue(run.MakeFile("a.avi", size));
        // The fault is armed before Run, so it hits the only copy between its write and its
        // read-back.
        run.Calls.GrowCopyBeforeReadBack = true;
        // The message names the input's length as its end, so a 1025-byte input reads "ends at
        // byte 1025".
        EXPECT_EQ(run.Run(), "The copy is longer than the input, which ends at byte " +
                                 std::to_string(size) + "\n" + run.Folder() + "[Fixed]a.avi");
        ASSERT_TRUE(run.Rows.Rows[0].Result);
        EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Failed);
        // A copy that fails its check is removed, not left under the "[Fixed]" name.
        EXPECT_FALSE(Exists(run.Folder() + "[Fixed]a.avi"));
    }
}

// With 1 MiB blocks, the flipped byte sits on the first and last byte of each block and on the
// file's last byte. One file is exactly two blocks long, and a 1025-byte file is flipped at byte
// 1024.
TEST(FixRunVerify, ADifferenceOnEitherSideOfEachBlockBoundaryIsFound) {
    constexpr std::int64_t block = 1 << 20;
    struct Case {
        std::int64_t size;
        std::int64_t at;
    };
    const Case cases[] = {{3 * block + 7, 0},         {3 * block + 7, block - 1},
                          {3 * block + 7, block},     {3 * block + 7, 2 * block - 1},
                          {3 * block + 7, 2 * block}, {3 * block + 7, 3 * block - 1},
                          {3 * block + 7, 3 * block}, {3 * block + 7, 3 * block + 6},
                          {2 * block, 2 * block - 1}, {1025, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, difference at " << c.at);
        FixRunHarness run;
        run.Options.VerifyCopies = true;
        run.Queue(run.MakeFile("a.avi", c.size));
        run.Calls.FlipReadBackAt = c.at;
        EXPECT_EQ(run.Run(), "The copy differs from the input at byte " + std::to_string(c.at) +
                                 "\n" + run.Folder() + "[Fixed]a.avi");
        // Whichever byte differs, the failed copy is removed.
        EXPECT_FALSE(Exists(run.Folder() + "[Fixed]a.avi"));
    }
}

// VerifyCopies is left at its default here, so the file gets the plain Done tick and no Result is
// recorded.
TEST(FixRunVerify, OffReadsNothingBackAndMarksThePlainTick) {
    FixRunHarness run;
    run.Queue(run.MakeFile("a.avi", 4000));
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.Calls.ReadAts, 0);
    EXPECT_EQ(run.Display.Verifications, 0);
    EXPECT_TRUE(run.Rows.Rows[0].Done);
    EXPECT_FALSE(run.Rows.Rows[0].Result);
}

// Two harnesses: one makes no copy because CreateNewOutputFile is off, and one is stopped before
// its copy completes.
TEST(FixRunVerify, NothingToVerifyWithoutCopiesOrAfterStop) {
    FixRunHarness run;
    run.Options.VerifyCopies = true;
    run.Options.CreateNewOutputFile = false;
    run.Queue(run.MakeFile("a.avi", 4000));
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.Display.Verifications, 0);
    EXPECT_FALSE(run.Rows.Rows[0].Result);

    FixRunHarness stopped;
    stopped.Options.VerifyCopies = true;
    stopped.Queue(stopped.MakeFile("b.avi", 40 * 1024));
    // Clearing FixRunning at the first pump stops the run mid-copy, so there is never a whole copy
    // to check.
    stopped.Display.OnPump = [&](int pump) {
        if (pump == 1) {
            stopped.State.FixRunning = false;
        }
    };
    EXPECT_EQ(stopped.Run(), "");
    EXPECT_EQ(stopped.Display.Verifications, 0);
    EXPECT_FALSE(stopped.Rows.Rows[0].Done);
}

// The stop comes while the copy is being read back, after it was fully written.
TEST(FixRunVerify, StopDuringTheReadBackKeepsTheCompleteCopyWithoutATick) {
    FixRunHarness run;
    run.Options.VerifyCopies = true;
    const std::string input = run.MakeFile("a.avi", 40 * 1024);
    run.Queue(input);
    // The hook waits until Verifying is set, so the stop lands inside the read-back and not during
    // the copy.
    run.Display.OnPump = [&](int) {
        if (run.Display.Verifying) {
            run.State.FixRunning = false;
        }
    };
    EXPECT_EQ(run.Run(), "");
    // The verification counted as started, then Verifying was cleared, and the row is left without
    // a Done tick.
    EXPECT_EQ(run.Display.Verifications, 1);
    EXPECT_FALSE(run.Display.Verifying);
    EXPECT_FALSE(run.Rows.Rows[0].Done);
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]a.avi"), ReadWhole(input)));
}

// The input is 3 GiB + 5 KiB + 100 bytes, which carries byte offsets past 2^31.
TEST(FixRunVerify, ASparseFileBeyondThreeGiBIsReadBackToItsEnd) {
    FixRunHarness run;
    run.Options.VerifyCopies = true;
    // length / 1024 + 2 gives 3145728 + 5 + 2 = 3145735 verify steps, since the final 100 bytes do
    // not fill a KiB.
    const std::int64_t length = (std::int64_t(3) << 30) + 5 * 1024 + 100;
    const std::string input = run.Folder() + "big.vob";
    {
        QFile file(QString::fromStdString(input));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(length));
        // "end" in the last three bytes lets the test check that the copy really reaches the
        // input's end.
        ASSERT_TRUE(file.seek(length - 3) && file.write("end", 3) == 3);
    }
    run.Queue(input);
    EXPECT_EQ(run.Run(), "");
    ASSERT_TRUE(run.Rows.Rows[0].Result);
    EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Verified);
    EXPECT_EQ(run.Display.VerifySteps, length / 1024 + 2);
    QFile copy(QString::fromStdString(run.Folder() + "[Fixed]big.vob"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.size(), length);
    ASSERT_TRUE(copy.seek(length - 3));
    EXPECT_EQ(copy.read(3), "end");
}

} // namespace
