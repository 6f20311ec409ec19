#include "BadRangeMount.h"
#include "BadRangePattern.h"
#include "FixRunHarness.h"
#include "MapfileBlocks.h"

#include "queue/RescueMap.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Ranges = MapfileRanges;

constexpr std::int64_t MiB = 1 << 20;
// Two bad ranges of a 3 MiB file, and the map that lists them.
const Ranges TwoBadRanges{{MiB + 4096, 1024}, {2 * MiB + 512, 512}};
// The salvage's last read was the trimming of the second range's failed cluster from its
// trailing edge, which ends at the sector after the bad one.
const char* const TwoBadRangesMap = "# Mapfile. Created by Velmora\n"
                                    "# Finished\n"
                                    "# current_pos  current_status  current_pass\n"
                                    "0x00200600     +               1\n"
                                    "#      pos        size  status\n"
                                    "0x00000000  0x00101000  +\n"
                                    "0x00101000  0x00000400  -\n"
                                    "0x00101400  0x000FEE00  +\n"
                                    "0x00200200  0x00000200  -\n"
                                    "0x00200400  0x000FFC00  +\n";

const char* const SalvageHint = "打开 \"选项 > 偏爱... > 输出\" 中的 \"尽量恢复可读数据\" "
                                "可复制此文件中可读的部分, 不可读处以零填充";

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

TEST_F(FixRunSalvage, OffTheFirstUnreadableBlockEndsTheRunWithTheUsualErrorNamingTheSalvage) {
    const std::string input = QueueBadInput(TwoBadRanges);
    EXPECT_EQ(run.Run(),
              "I/O error 5 (Input/output error) at byte 1052672\n" + input + "\n" + SalvageHint);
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
    EXPECT_EQ(run.FixRun.Summary(CreateMessageList()),
              "有文件未能完整处理:\n" + input +
                  "\n    已恢复可读数据, 丢失 1536 字节 (以零填充)\n" + "    不可读的范围见 " +
                  run.Folder() + "[Fixed]worn.avi.map");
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

TEST_F(FixRunSalvage, TheBarsOnlyGoForwardsAndEndFull) {
    run.Options.SalvageReads = true;
    QueueBadInput(TwoBadRanges);
    EXPECT_EQ(run.Run(), "");
    const std::vector<std::int64_t>& positions = run.Display.RunPositions;
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), 3 * 1024 + 1);
    EXPECT_EQ(run.Display.FilePosition, 1);
}

struct StopCase {
    const char* name;
    // Stop is clicked in the first pump after this many failed reads; the first two are the
    // copy's own (the kernel copy's and the plain read's) that hand the file to the salvage.
    int failedReads;
    // The bytes the copy holds as zeros, and the map.
    Ranges unread;
    const char* map;
};

const StopCase StopCases[] = {
    {"while copying",
     3,
     {{MiB + 4096, 2 * MiB - 4096}},
     "# Mapfile. Created by Velmora\n"
     "# Stopped while copying non-tried blocks... Pass 1 (forwards)\n"
     "# current_pos  current_status  current_pass\n"
     "0x00120000     ?               1\n"
     "#      pos        size  status\n"
     "0x00000000  0x00101000  +\n"
     "0x00101000  0x0000F000  *\n"
     "0x00110000  0x001F0000  ?\n"},
    {"while trimming",
     5,
     {{MiB + 4096, 0xF000}, {2 * MiB + 512, 0xFE00}},
     "# Mapfile. Created by Velmora\n"
     "# Stopped while trimming failed blocks...\n"
     "# current_pos  current_status  current_pass\n"
     "0x00110000     *               1\n"
     "#      pos        size  status\n"
     "0x00000000  0x00101000  +\n"
     "0x00101000  0x00000200  -\n"
     "0x00101200  0x0000EE00  *\n"
     "0x00110000  0x000F0200  +\n"
     "0x00200200  0x0000FE00  *\n"
     "0x00210000  0x000F0000  +\n"},
};

class FixRunSalvageStop : public testing::TestWithParam<StopCase> {};

TEST_P(FixRunSalvageStop, EndsBeforeTheNextReadAndTheMapShowsWhatWasLeft) {
    const StopCase& c = GetParam();
    FixRunHarness run;
    run.Options.SalvageReads = true;
    const std::string input = run.MakeFile("worn.avi", 3 * MiB, 7);
    run.Calls.BadPath = input;
    run.Calls.BadRanges = TwoBadRanges;
    // Slow failures, as on a worn card: the window is served after each of them.
    run.Calls.BadReadDelay = std::chrono::milliseconds(20);
    run.Queue(input);
    run.Queue(run.MakeFile("next.avi", 2000, 8));
    int readsAtStop = -1;
    run.Display.OnPump = [&](int) {
        if (readsAtStop < 0 && run.Calls.BadReads >= c.failedReads) {
            run.State.FixRunning = false;
            readsAtStop = run.Calls.Reads + run.Calls.ReadAts;
        }
    };
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.Calls.Reads + run.Calls.ReadAts, readsAtStop);
    EXPECT_EQ(run.Calls.BadReads, c.failedReads);
    EXPECT_EQ(ReadWhole(run.Folder() + "[Fixed]worn.avi.map"), c.map);
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]worn.avi"),
                          WithZeros(ReadWhole(input), c.unread)));
    EXPECT_FALSE(run.Rows.Rows[0].Done);
    EXPECT_FALSE(Exists(run.Folder() + "[Fixed]next.avi"));
    ASSERT_EQ(run.FixRun.Reports().size(), 1u);
    std::int64_t unread = 0;
    for (const auto& range : c.unread) {
        unread += range.second;
    }
    EXPECT_EQ(run.FixRun.Reports()[0].Result.LostBytes, unread);
    ASSERT_TRUE(run.Rows.Rows[0].Result);
    const std::string detail = FileResultDetail(*run.Rows.Rows[0].Result, CreateMessageList());
    EXPECT_EQ(detail.substr(0, detail.find('\n')),
              "已停止: 副本与原文件同长 (3145728 字节), 其中 " + std::to_string(3 * MiB - unread) +
                  " 字节已读出");
    EXPECT_EQ(run.Platform.sound.Played.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stops, FixRunSalvageStop, testing::ValuesIn(StopCases),
                         [](const testing::TestParamInfo<StopCase>& testCase) {
                             std::string name = testCase.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The input lies on the FUSE mount, which takes no files: the copy and its map go to the
// run's own folder.
namespace {

void SalvageIntoRunFolder(FixRunHarness& run) {
    run.Options = {true, 1, run.Folder().substr(0, run.Folder().size() - 1)};
    run.Options.SalvageReads = true;
}

} // namespace

// Real read errors from the kernel, through a FUSE file system whose ranges fail with EIO.
TEST(FixRunSalvageOnFuse, KernelReadErrorsAreSalvagedAndMapped) {
    const std::int64_t size = 3 * MiB;
    BadRangeMount mount(size, TwoBadRanges);
    if (!mount.SkipReason().empty()) {
        GTEST_SKIP() << mount.SkipReason();
    }
    FixRunHarness run;
    SalvageIntoRunFolder(run);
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
    EXPECT_EQ(plain.Run(), "I/O error 5 (Input/output error) at byte 1048576\n" + mount.File() +
                               "\n" + SalvageHint);
}

// GNU ddrescue, run on the same file, is the oracle: the same bytes rescued, the same bad
// sectors.
TEST(FixRunSalvageOnFuse, RescuesWhatDdrescueRescues) {
    const QString ddrescue = QStandardPaths::findExecutable("ddrescue");
    if (ddrescue.isEmpty()) {
        GTEST_SKIP() << "ddrescue (Debian's gddrescue) is not installed";
    }
    const std::int64_t size = 3 * MiB + 1000;
    const Ranges bad{{0, 100},
                     {70000, 700},
                     {MiB - 512, 1024},
                     {MiB + 100000, 3},
                     {2 * MiB, 300 * 1024},
                     {2 * MiB + 310 * 1024, 1},
                     {3 * MiB + 900, 100}};
    BadRangeMount mount(size, bad);
    if (!mount.SkipReason().empty()) {
        GTEST_SKIP() << mount.SkipReason();
    }
    FixRunHarness run;
    SalvageIntoRunFolder(run);
    run.Queue(mount.File());
    EXPECT_EQ(run.Run(), "");
    const std::string ours = ReadWhole(run.Folder() + "[Fixed]media.bin.map");

    const QString copy = QString::fromStdString(run.Folder() + "ddrescue.bin");
    const QString map = QString::fromStdString(run.Folder() + "ddrescue.map");
    // Sectors of 512 bytes, no retries of bad sectors, quiet: the defaults but for the output.
    ASSERT_EQ(QProcess::execute(ddrescue, {"-q", "-b512", "-r0",
                                           QString::fromStdString(mount.File()), copy, map}),
              0);
    const std::string theirs = ReadWhole(map.toStdString());
    EXPECT_EQ(MapfileBlocks(ours, '-'), MapfileBlocks(theirs, '-'));
    EXPECT_EQ(MapfileBytes(MapfileBlocks(ours, '+')), MapfileBytes(MapfileBlocks(theirs, '+')));
    ASSERT_TRUE(run.Rows.Rows[0].Result);
    EXPECT_EQ(size - run.Rows.Rows[0].Result->LostBytes, MapfileBytes(MapfileBlocks(theirs, '+')));
    std::string expected(static_cast<std::size_t>(size), '\0');
    for (std::int64_t i = 0; i < size; ++i) {
        expected[static_cast<std::size_t>(i)] = static_cast<char>(BadRangeByte(i));
    }
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]media.bin"),
                          WithZeros(expected, MapfileBlocks(ours, '-'))));
}

// A worn card's failed reads take long; Stop still ends the salvage after the read in flight.
TEST(FixRunSalvageOnFuse, StopEndsASalvageOfSlowFailingReadsAtOnce) {
    // A whole bad MiB at 50 ms a failed read: scraping it alone would take over 100 s.
    BadRangeMount mount(3 * MiB, {{MiB, MiB}}, std::chrono::milliseconds(50));
    if (!mount.SkipReason().empty()) {
        GTEST_SKIP() << mount.SkipReason();
    }
    FixRunHarness run;
    SalvageIntoRunFolder(run);
    run.Queue(mount.File());
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::optional<Clock::time_point> stopped;
    run.Display.OnPump = [&](int) {
        if (!stopped && Clock::now() - start > std::chrono::milliseconds(500)) {
            run.State.FixRunning = false;
            stopped = Clock::now();
        }
    };
    EXPECT_EQ(run.Run(), "");
    ASSERT_TRUE(stopped);
    // The bound is 100 ms and one read; this one leaves room for a busy machine.
    EXPECT_LT(Clock::now() - *stopped, std::chrono::seconds(3));
    const std::string map = ReadWhole(run.Folder() + "[Fixed]media.bin.map");
    EXPECT_NE(map.find("# Stopped while"), std::string::npos) << map;
    EXPECT_GT(MapfileBytes(MapfileBlocks(map, '?')) + MapfileBytes(MapfileBlocks(map, '*')) +
                  MapfileBytes(MapfileBlocks(map, '/')),
              0)
        << map;
}

} // namespace
