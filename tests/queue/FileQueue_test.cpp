/*
 * Tests the queue helpers. deldata removes inclusive (first, last) row runs and moves later rows
 * down. MergedRuns sorts and joins runs, and ComplementRuns gives the rows left uncovered.
 * PutInOrder rearranges items so position i gets the item that was at order[i]. SplitQueuedPath
 * cuts a path after its last slash.
 */
#include "queue/FileQueue.h"
#include "queue/QueuedPath.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Paths(const TFileQueue& queue) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < queue.Count(); ++i) {
        paths.push_back(queue[i].FullPath);
    }
    return paths;
}

TEST(FileQueue, DeldataMovesTheLaterEntriesDown) {
    TFileQueue queue;
    queue.Append({"/a", "/b", "/c"});
    queue.Append({"/d", "/e", "/f"});
    queue.deldata({{1, 1}});
    EXPECT_EQ(Paths(queue), (std::vector<std::string>{"/a", "/c", "/d", "/e", "/f"}));
    // Both runs refer to the queue as it was before the call: /a at 0, and /d and /e at 2 and 3 of
    // /a /c /d /e /f, which leaves /c and /f.
    queue.deldata({{0, 0}, {2, 3}});
    EXPECT_EQ(Paths(queue), (std::vector<std::string>{"/c", "/f"}));
    queue.deldata({});
    EXPECT_EQ(Paths(queue), (std::vector<std::string>{"/c", "/f"}));
    queue.deldata({{1, 1}});
    // The queue accepts a path that is already in it, so /c can appear twice.
    queue.Append({"/c"});
    EXPECT_EQ(Paths(queue), (std::vector<std::string>{"/c", "/c"}));
    queue.deldata({{0, 1}});
    EXPECT_EQ(queue.Count(), 0u);
}

TEST(RowRuns, MergeSortsJoinsAndComplements) {
    struct Case {
        std::vector<TRowRun> runs;
        std::vector<TRowRun> merged;
        std::vector<TRowRun> rest; // of 10 rows
    };
    // Overlapping runs (2..4 and 3..7) and runs that touch (3..7 and 8..8) both join into one run;
    // the complement is taken over rows 0..9.
    const Case cases[] = {
        {{}, {}, {{0, 9}}},
        {{{0, 9}}, {{0, 9}}, {}},
        {{{5, 6}, {1, 2}}, {{1, 2}, {5, 6}}, {{0, 0}, {3, 4}, {7, 9}}},
        {{{2, 4}, {3, 7}, {8, 8}}, {{2, 8}}, {{0, 1}, {9, 9}}},
        {{{9, 9}, {0, 0}}, {{0, 0}, {9, 9}}, {{1, 8}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MergedRuns(c.runs), c.merged);
        EXPECT_EQ(ComplementRuns(c.merged, 10), c.rest);
    }
}

// Every cycle of the order is followed: fixed points, swaps, one long cycle, and several.
TEST(RowRuns, PutInOrderMovesEachItemToItsPlace) {
    // The orders cover the empty order, identity, three swaps, one six-item cycle (5, 0, 1, 2, 3,
    // 4), and a three-cycle with a fixed point and a swap.
    const std::vector<std::vector<std::size_t>> orders = {
        {}, {0}, {0, 1, 2, 3, 4, 5}, {1, 0, 3, 2, 5, 4}, {5, 0, 1, 2, 3, 4}, {2, 0, 1, 3, 5, 4},
    };
    for (const std::vector<std::size_t>& order : orders) {
        std::vector<std::string> items;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < order.size(); ++i) {
            items.push_back("item " + std::to_string(i));
        }
        // The expected result, built directly: expected[i] is items[order[i]].
        for (const std::size_t from : order) {
            expected.push_back(items[from]);
        }
        PutInOrder(items, order);
        EXPECT_EQ(items, expected);
    }
}

TEST(QueuedPath, SplitsAtTheLastSlashKeepingItWithTheFolder) {
    struct Case {
        std::string path;
        std::string directory;
        std::string file;
    };
    // Only '/' splits: colons, spaces and multibyte UTF-8 names stay whole, and a trailing slash
    // leaves an empty file name.
    const Case cases[] = {
        {"/home/u/clip.avi", "/home/u/", "clip.avi"},
        {"/clip.avi", "/", "clip.avi"},
        {"/home/u/", "/home/u/", ""},
        {"clip.avi", "", "clip.avi"},
        {"/d:x/a:b.mp3", "/d:x/", "a:b.mp3"},
        {"/视频/片 段.rmvb", "/视频/", "片 段.rmvb"},
    };
    for (const Case& c : cases) {
        const TQueuedPath split = SplitQueuedPath(c.path);
        EXPECT_EQ(split.Directory, c.directory) << c.path;
        EXPECT_EQ(split.File, c.file) << c.path;
        // Directory and file always join back into the original path.
        EXPECT_EQ(split.Directory + split.File, c.path);
    }
}

} // namespace
