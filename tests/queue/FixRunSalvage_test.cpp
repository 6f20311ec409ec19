#include "BadRangeMount.h"
#include "BadRangePattern.h"
#include "FixRunHarness.h"

#include "queue/RescueMap.h"

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;

constexpr std::int64_t MiB = 1 << 20;
// Two bad ranges of a 3 MiB file, and the map that lists them.
const Ranges TwoBadRanges{{MiB + 4096, 1024}, {2 * MiB + 512, 512}};
const char* const TwoBadRangesMap = "# Mapfile. Created by Velmora\n"
                                    "# current_pos  current_status  current_pass\n"
                                    "0x00200200     +               1\n"
                                    "#      pos        size  status\n"
                                    "0x00000000  0x00101000  +\n"
                                    "0x00101000  0x00000400  -\n"
                                    "0x00101400  0x000FEE00  +\n"
                                    "0x00200200  0x00000200  -\n"
                                    "0x00200400  0x000FFC00  +\n";

std::string WithZeros(std::string bytes, const Ranges& ranges) {
    for (const auto& [offset, length] : ranges) {
        bytes.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(length),
                      static_cast<std::size_t>(length), '\0');
    }
    return bytes;
}

class FixRunSalvage : public testing::Test {
protected:
    // Queues a 3 MiB input whose bad ranges the seam fails; a second file follows it.
    std::string QueueBadInput(const Ranges& bad) {
        const std::string input = run.MakeFile("worn.avi", 3 * MiB, 7);
        run.Calls.BadPath = input;
        run.Calls.BadRanges = bad;
        run.Queue(input);
        run.Queue(run.MakeFile("next.avi", 2000, 8));
        return input;
    }

    FixRunHarness run;
};

TEST_F(FixRunSalvage, OffTheFirstUnreadableBlockEndsTheRunWithTheUsualError) {
    const std::string input = QueueBadInput(TwoBadRanges);
    EXPECT_EQ(run.Run(), "I/O error 5\n" + input);
    EXPECT_FALSE(run.Rows.Rows[0].Done);
    EXPECT_FALSE(run.Rows.Rows[1].Done);
    EXPECT_FALSE(Exists(run.Folder() + "[Fixed]worn.avi"));
    EXPECT_FALSE(Exists(run.Folder() + "[Fixed]worn.avi.map"));
    EXPECT_TRUE(run.Platform.sound.Played.empty());
}

TEST_F(FixRunSalvage, OnTheUnreadableRangesBecomeZerosListedInAMapAndTheRunGoesOn) {
    run.Options.SalvageReads = true;
    const std::string input = QueueBadInput(TwoBadRanges);
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]worn.avi"),
                          WithZeros(ReadWhole(input), TwoBadRanges)));
    EXPECT_EQ(ReadWhole(run.Folder() + "[Fixed]worn.avi.map"), TwoBadRangesMap);
    ASSERT_TRUE(run.Rows.Rows[0].Result);
    const TFileResult& result = *run.Rows.Rows[0].Result;
    EXPECT_EQ(result.Outcome, FileOutcome::Salvaged);
    EXPECT_EQ(result.LostBytes, 1536);
    EXPECT_EQ(result.MapPath, run.Folder() + "[Fixed]worn.avi.map");
    EXPECT_TRUE(run.Rows.Rows[0].Done);
    EXPECT_TRUE(run.Rows.Rows[1].Done);
    EXPECT_FALSE(run.Rows.Rows[1].Result);
    EXPECT_TRUE(run.FixRun.HadLosses());
    EXPECT_EQ(run.FixRun.Summary(), "有文件未能完整处理:\n" + input +
                                        "\n    已恢复可读数据, 丢失 1536 字节 (以零填充)\n" +
                                        "    不可读的范围见 " + run.Folder() +
                                        "[Fixed]worn.avi.map");
    EXPECT_EQ(run.Platform.sound.Played.size(), 1u);
}

TEST_F(FixRunSalvage, ABadRangeInsideASectorLosesOnlyUpToTheSectorsEnd) {
    run.Options.SalvageReads = true;
    const Ranges bad{{1000, 10}, {MiB + 1536 + 100, 700}};
    const std::string input = QueueBadInput(bad);
    EXPECT_EQ(run.Run(), "");
    // The reading stops right before a bad byte; the rest of that sector and, for a range
    // reaching into the next sector, that sector too are lost.
    const Ranges lost{{1000, 24}, {MiB + 1536 + 100, 412 + 512}};
    EXPECT_TRUE(
        SameBytes(ReadWhole(run.Folder() + "[Fixed]worn.avi"), WithZeros(ReadWhole(input), lost)));
    EXPECT_EQ(run.Rows.Rows[0].Result->LostBytes, 24 + 412 + 512);
}

TEST_F(FixRunSalvage, AVerifiedSalvageComparesZerosWhereTheInputWasLost) {
    run.Options.SalvageReads = true;
    run.Options.VerifyCopies = true;
    QueueBadInput(TwoBadRanges);
    EXPECT_EQ(run.Run(), "");
    ASSERT_TRUE(run.Rows.Rows[0].Result);
    EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Salvaged);
    EXPECT_TRUE(run.Rows.Rows[0].Result->Verified);
    EXPECT_EQ(run.Rows.Rows[1].Result->Outcome, FileOutcome::Verified);
}

TEST_F(FixRunSalvage, WithoutCopiesTheLossesAreCountedAndNoMapIsWritten) {
    run.Options.SalvageReads = true;
    run.Options.CreateNewOutputFile = false;
    QueueBadInput(TwoBadRanges);
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.Rows.Rows[0].Result->LostBytes, 1536);
    EXPECT_EQ(run.Rows.Rows[0].Result->MapPath, "");
    EXPECT_EQ(Entries(run.Folder()), (std::vector<std::string>{"next.avi", "worn.avi"}));
}

TEST(RescueMap, AFileWithoutLossesIsOneFinishedBlock) {
    EXPECT_EQ(RescueMapText(LostRanges(), 4096), "# Mapfile. Created by Velmora\n"
                                                 "# current_pos  current_status  current_pass\n"
                                                 "0x00000000     +               1\n"
                                                 "#      pos        size  status\n"
                                                 "0x00000000  0x00001000  +\n");
    LostRanges atBothEnds;
    atBothEnds.Add(0, 512);
    atBothEnds.Add(512, 512);
    atBothEnds.Add(4096, 100);
    EXPECT_EQ(atBothEnds.Ranges().size(), 2u);
    EXPECT_EQ(RescueMapText(atBothEnds, 4196), "# Mapfile. Created by Velmora\n"
                                               "# current_pos  current_status  current_pass\n"
                                               "0x00001000     +               1\n"
                                               "#      pos        size  status\n"
                                               "0x00000000  0x00000400  -\n"
                                               "0x00000400  0x00000C00  +\n"
                                               "0x00001000  0x00000064  -\n");
}

// Real read errors from the kernel, through a FUSE file system whose ranges fail with EIO.
TEST(FixRunSalvageOnFuse, KernelReadErrorsAreSalvagedAndMapped) {
    const std::int64_t size = 3 * MiB;
    BadRangeMount mount(size, TwoBadRanges);
    if (!mount.SkipReason().empty()) {
        GTEST_SKIP() << mount.SkipReason();
    }
    FixRunHarness run;
    run.Options = {true, 1, run.Folder().substr(0, run.Folder().size() - 1)};
    run.Options.SalvageReads = true;
    run.Options.VerifyCopies = true;
    run.Queue(mount.File());
    EXPECT_EQ(run.Run(), "");
    std::string expected(static_cast<std::size_t>(size), '\0');
    for (std::int64_t i = 0; i < size; ++i) {
        expected[static_cast<std::size_t>(i)] = static_cast<char>(BadRangeByte(i));
    }
    EXPECT_TRUE(
        SameBytes(ReadWhole(run.Folder() + "[Fixed]media.bin"), WithZeros(expected, TwoBadRanges)));
    EXPECT_EQ(ReadWhole(run.Folder() + "[Fixed]media.bin.map"), TwoBadRangesMap);
    ASSERT_TRUE(run.Rows.Rows[0].Result);
    EXPECT_EQ(run.Rows.Rows[0].Result->LostBytes, 1536);
    EXPECT_TRUE(run.Rows.Rows[0].Result->Verified);

    // Without salvage the kernel's error ends the run as always.
    FixRunHarness plain;
    plain.Options = run.Options;
    plain.Options.SalvageReads = false;
    plain.Options.VerifyCopies = false;
    plain.Queue(mount.File());
    EXPECT_EQ(plain.Run(), "I/O error 5\n" + mount.File());
}

} // namespace
