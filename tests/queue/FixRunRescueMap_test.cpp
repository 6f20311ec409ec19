/*
 * Checks the map that salvage writes beside a copy as "[Fixed]" + name + ".map" when some input
 * ranges cannot be read. It covers what happens when that map cannot be written, when an earlier
 * copy's map is stale, and when a map would replace a queued file. It also covers how losses are
 * reported when no copy is made. A worn 3 MiB input, whose reads fail in two fixed ranges, drives
 * most cases. The tests compare folder entries, file kinds and bytes, and the row results.
 */
#include "FixRunHarness.h"
#include "SystemFaults.h"

#include "queue/RescueMap.h"
#include "support/Unprivileged.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 1 << 20 fits in an int, and the constant is then widened to 64 bits.
constexpr std::int64_t MiB = 1 << 20;
// Each pair is an offset and a length: 1,052,672 for 1024 bytes, and 2,097,664 for 512 bytes. That
// is 1536 unreadable bytes in all, as the report at the end shows.
const std::vector<std::pair<std::int64_t, std::int64_t>> TwoBadRanges{{MiB + 4096, 1024},
                                                                      {2 * MiB + 512, 512}};

// A 3 MiB input whose two bad ranges the seam fails, in the run's folder under name.
std::string QueueWornInput(FixRunHarness& run, const std::string& name) {
    // The bad ranges apply only to reads of this path, so other queued files read normally.
    const std::string input = run.MakeFile(name, 3 * MiB, 7);
    run.Calls.BadPath = input;
    run.Calls.BadRanges = TwoBadRanges;
    run.Queue(input);
    return input;
}

// A map as an earlier run left it.
std::string EarlierMap() {
    // Signature first, then a status block and one rescued block, so that it reads as a map an
    // earlier run wrote.
    return std::string(RescueMapSignature) + "# current_pos  current_status  current_pass\n" +
           "0x00000000     +               1\n#      pos        size  status\n" +
           "0x00000000  0x000003E8  +\n";
}

// What lies at path: its kind, then the bytes of a regular file.
std::string WhatLiesAt(const std::string& path) {
    struct stat info {};
    // A missing path gives "nothing". Otherwise the result is the file-type bits as a number,
    // followed by the contents for regular files only, so a link is reported without being
    // followed.
    if (::lstat(path.c_str(), &info) != 0) {
        return "nothing";
    }
    return std::to_string(info.st_mode & S_IFMT) + ":" +
           (S_ISREG(info.st_mode) ? ReadWhole(path) : std::string());
}

// Turns a case name into letters, digits and underscores, as googletest parameter names require.
std::string CaseName(std::string name) {
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// ------------------------------------------------ a map that cannot be written

struct MapFault {
    const char* name;
    // The input's name; its copy and the copy's map go into the returned folder (with "/").
    std::string input;
    // Plants the fault at map, in folder; "" when the system cannot make it here.
    std::function<std::string(FixRunHarness&, std::optional<ScopedTmpfs>&, const std::string& map)>
        arrange;
    // The system's reason in the error.
    int error;
    // Set only for the locked-link case, whose EACCES needs a run without root, since root ignores
    // the 0444 mode.
    bool unprivileged = false;
};

void PrintTo(const MapFault& c, std::ostream* out) {
    *out << c.name;
}

// The too-long case's input is 245 bytes, so its copy is 252 bytes and its map 256, one byte over
// the usual 255-byte limit.
const MapFault mapFaults[] = {
    {"a folder at its name", "worn.avi",
     [](FixRunHarness& run, std::optional<ScopedTmpfs>&, const std::string& map) {
         ::mkdir(map.c_str(), 0777);
         return run.Folder();
     },
     EISDIR},
    // A copy's name of 252 bytes is valid; with ".map" its map's is not.
    {"a name too long", std::string(245 - 4, 'w') + ".avi",
     [](FixRunHarness& run, std::optional<ScopedTmpfs>&, const std::string&) {
         return run.Folder();
     },
     ENAMETOOLONG},
    {"a full disk", "worn.avi",
     [](FixRunHarness& run, std::optional<ScopedTmpfs>& tmpfs, const std::string&) -> std::string {
         // Room for the copy and the earlier copy's page, not for the map.
         const std::string folder = run.Folder() + "small";
         if (::mkdir(folder.c_str(), 0777) != 0 || !tmpfs.emplace(folder, 3 * MiB + 4096).Mount()) {
             return "";
         }
         // Sends the copy and its map to the small file system, whose 3 MiB + 4096 bytes the copy
         // and the earlier 4000-byte copy fill first.
         run.Options.OutputDirOption = 1;
         run.Options.OutputDirectory = folder;
         return folder + "/";
     },
     ENOSPC},
    {"a link at its name to a file the user may not change", "worn.avi",
     [](FixRunHarness& run, std::optional<ScopedTmpfs>&, const std::string& map) {
         // The map's name becomes a link to a 10-byte file with mode 0444, which an unprivileged
         // writer may not open for writing.
         const std::string locked = run.MakeFile("locked", 10);
         ::chmod(locked.c_str(), 0444);
         ::symlink(locked.c_str(), map.c_str());
         return run.Folder();
     },
     EACCES, true},
};

class FixRunMapFault : public testing::TestWithParam<MapFault> {};

// Whichever fault blocks the map, the run fails with a "Cannot create file" error naming the map
// and the system's reason. The earlier copy, the folder and whatever lay at the map's name stay
// unchanged.
TEST_P(FixRunMapFault, KeepsTheCopyOutOfPlaceAndNamesTheMap) {
    const MapFault& c = GetParam();
    FixRunHarness run;
    run.Options.SalvageReads = true;
    const std::string input = QueueWornInput(run, c.input);
    std::optional<ScopedTmpfs> tmpfs;
    // The map path given to arrange is in the run's folder. The full-disk case ignores it and
    // returns its own folder.
    const std::string folder = c.arrange(run, tmpfs, run.Folder() + "[Fixed]" + c.input + ".map");
    if (folder.empty()) {
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    }
    const std::string copy = folder + "[Fixed]" + c.input;
    const std::string map = copy + ".map";
    // The earlier copy is 4000 'e' bytes and must still be there after the failed run.
    std::ofstream(copy, std::ios::binary) << std::string(4000, 'e');
    if (c.unprivileged) {
        HandToUnprivileged(run.Folder());
    }
    const std::vector<std::string> before = Entries(folder);
    const std::string mapBefore = WhatLiesAt(map);

    // Kept in one lambda so that the same checks run either directly or inside RunUnprivileged. An
    // ASSERT in it ends only the lambda.
    const auto body = [&] {
        EXPECT_EQ(run.Run(), "Cannot create file \"" + map + "\". " + std::strerror(c.error));
        EXPECT_FALSE(run.Rows.Rows[0].Done);
        ASSERT_TRUE(run.Rows.Rows[0].Result);
        EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Failed);
    };
    if (c.unprivileged) {
        RunUnprivileged(body);
    } else {
        body();
    }
    // The earlier copy is as it was and the new one's temporary file is gone.
    EXPECT_EQ(ReadWhole(copy), std::string(4000, 'e'));
    EXPECT_EQ(Entries(folder), before);
    EXPECT_EQ(WhatLiesAt(map), mapBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, FixRunMapFault, testing::ValuesIn(mapFaults),
                         [](const testing::TestParamInfo<MapFault>& testCase) {
                             return CaseName(testCase.param.name);
                         });

TEST(FixRunRescueMap, AMapOf255BytesIsWrittenBesideItsCopy) {
    FixRunHarness run;
    run.Options.SalvageReads = true;
    // The input name is 244 bytes, so the copy name is 251 and the map name 255, the largest name
    // still written.
    const std::string name = std::string(244 - 4, 'w') + ".avi";
    QueueWornInput(run, name);
    ASSERT_EQ(run.Run(), "");
    const std::string map = "[Fixed]" + name + ".map";
    ASSERT_EQ(map.size(), 255u);
    EXPECT_EQ(ReadWhole(run.Folder() + map).rfind(RescueMapSignature, 0), 0u);
    // Sorted entries: '[' (0x5B) comes before 'w', so both "[Fixed]" names come before the input.
    // The copy sorts before its map because it is a prefix of the map's name.
    EXPECT_EQ(Entries(run.Folder()), (std::vector<std::string>{"[Fixed]" + name, map, name}));
    EXPECT_EQ(run.Rows.Rows[0].Result->MapPath, run.Folder() + map);
}

// ------------------------------------------------ the map of an earlier copy

struct StaleMapCase {
    const char* name;
    bool salvage;
    // Stop at this pump; -1: to the end.
    int stopAtPump;
};

TEST(FixRunRescueMap, ACopyWithoutLossesTakesTheEarlierCopysMapAway) {
    // Without losses, salvage on or off and a run stopped at pump 100 must all remove the earlier
    // "[Fixed]in.avi.map" and write no map of their own.
    const StaleMapCase cases[] = {
        {"salvage off", false, -1}, {"salvage on", true, -1}, {"stopped", false, 100}};
    for (const StaleMapCase& c : cases) {
        SCOPED_TRACE(c.name);
        FixRunHarness run;
        run.Options.SalvageReads = c.salvage;
        const std::string input = run.MakeFile("in.avi", 3 * MiB, 7);
        run.Queue(input);
        run.MakeFile("[Fixed]in.avi", 1000, 3);
        // The input is not made worn, so even with salvage on the new copy has no unread ranges.
        std::ofstream(run.Folder() + "[Fixed]in.avi.map") << EarlierMap();
        run.Display.OnPump = [&](int pump) {
            if (pump == c.stopAtPump) {
                run.State.FixRunning = false;
            }
        };
        ASSERT_EQ(run.Run(), "");
        EXPECT_EQ(Entries(run.Folder()), (std::vector<std::string>{"[Fixed]in.avi", "in.avi"}));
    }
}

TEST(FixRunRescueMap, WhatIsNoStaleMapStays) {
    struct Case {
        const char* name;
        // Plants a file at map and may queue it.
        std::function<void(FixRunHarness&, const std::string& map)> plant;
    };
    // A hand-made file, a link to a real map and a queued map at the map's name must all keep
    // their inode and bytes after a copy without losses.
    const Case cases[] = {
        {"a file of the user's",
         [](FixRunHarness&, const std::string& map) {
             std::ofstream(map) << "# Mapfile. Made by hand\n";
         }},
        {"a link to a map",
         [](FixRunHarness& run, const std::string& map) {
             std::ofstream(run.Folder() + "elsewhere.map") << EarlierMap();
             ::symlink("elsewhere.map", map.c_str());
         }},
        {"a queued map",
         [](FixRunHarness& run, const std::string& map) {
             std::ofstream(map) << EarlierMap();
             run.Queue(map);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixRunHarness run;
        run.Queue(run.MakeFile("in.avi", 5000, 7));
        const std::string map = run.Folder() + "[Fixed]in.avi.map";
        c.plant(run, map);
        struct stat planted {};
        // lstat records the link itself rather than its target, so replacing the link would change
        // the inode seen afterwards.
        ASSERT_EQ(::lstat(map.c_str(), &planted), 0);
        const std::string bytes = ReadWhole(map);
        ASSERT_EQ(run.Run(), "");
        struct stat after {};
        ASSERT_EQ(::lstat(map.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, planted.st_ino);
        EXPECT_EQ(ReadWhole(map), bytes);
    }
}

// ------------------------------------------------ the map never replaces a queued file

TEST(FixRunRescueMap, AMapThatWouldReplaceAQueuedFileFailsBeforeItsCopyIsPutInPlace) {
    FixRunHarness run;
    run.Options.SalvageReads = true;
    // The queued file sits at the worn input's map name and is queued first. Its own copy,
    // "[Fixed][Fixed]worn.avi.map", is written before row 1 fails.
    const std::string queued = run.MakeFile("[Fixed]worn.avi.map", 3000, 2);
    const std::string queuedBytes = ReadWhole(queued);
    run.Queue(queued);
    QueueWornInput(run, "worn.avi");
    const std::vector<std::string> before = Entries(run.Folder());

    EXPECT_EQ(run.Run(), "The map would replace a queued file\n" + queued);
    EXPECT_TRUE(SameBytes(ReadWhole(queued), queuedBytes));
    // Row 0 finished, and row 1 failed before its copy or map took a name.
    EXPECT_TRUE(run.Rows.Rows[0].Done);
    EXPECT_FALSE(run.Rows.Rows[1].Done);
    // Only the first row's copy was made; the second's never took its name.
    std::vector<std::string> expected = before;
    expected.push_back("[Fixed][Fixed]worn.avi.map");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(run.Folder()), expected);
}

// ------------------------------------------------ losses without a copy

TEST(FixRunRescueMap, WithoutCopiesTheLostRangesAreReportedAndNoCopyIsClaimed) {
    FixRunHarness run;
    run.Options.SalvageReads = true;
    // With copies off, the worn input is read but nothing is written, so the result records NoCopy
    // and the unread ranges.
    run.Options.CreateNewOutputFile = false;
    const std::string input = QueueWornInput(run, "worn.avi");
    ASSERT_EQ(run.Run(), "");
    ASSERT_TRUE(run.Rows.Rows[0].Result);
    const TFileResult& result = *run.Rows.Rows[0].Result;
    EXPECT_EQ(result.Outcome, FileOutcome::Salvaged);
    EXPECT_TRUE(result.NoCopy);
    EXPECT_EQ(result.UnreadRanges, TwoBadRanges);
    // The numbers come from TwoBadRanges: 1024 + 512 = 1536 bytes; 1 MiB + 4096 = 1052672; 2 MiB +
    // 512 = 2097664.
    const std::string detail = "有 1536 字节不可读; 未写副本 (选项为 \"没有创建文件\")\n"
                               "不可读的范围: 偏移 1052672 起 1024 字节, 偏移 2097664 起 512 字节";
    EXPECT_EQ(FileResultDetail(result, CreateMessageList()), detail);
    EXPECT_EQ(run.FixRun.Summary(CreateMessageList()),
              "有文件未能完整处理:\n" + input + "\n    有 1536 字节不可读; 未写副本 (选项为 " +
                  "\"没有创建文件\")\n    不可读的范围: 偏移 1052672 起 1024 字节, 偏移 " +
                  "2097664 起 512 字节");
    EXPECT_EQ(Entries(run.Folder()), std::vector<std::string>{"worn.avi"});
}

} // namespace
