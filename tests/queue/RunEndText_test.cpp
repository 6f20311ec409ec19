/*
 * Checks that RunEndText turns a TRunTally into one line. The line starts with the done count,
 * adds only the salvaged, failed, stopped and not-reached parts that are non-zero, then says where
 * the copies went. When nothing is done, the copies part is left out even with copies on, as the
 * 0-done, "/o" case shows.
 */
#include "queue/RunEndText.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Fills each counter and flag in argument order from a default tally.
TRunTally Tally(int done, int salvaged, int failed, int stopped, int notReached, bool copies,
                const char* folder) {
    TRunTally tally;
    tally.Done = done;
    tally.Salvaged = salvaged;
    tally.Failed = failed;
    tally.Stopped = stopped;
    tally.NotReached = notReached;
    tally.Copies = copies;
    tally.OutputFolder = folder;
    return tally;
}

TEST(RunEndText, SaysWhatHappenedAndNothingMore) {
    const TMessageList messages = CreateMessageList();
    const std::vector<std::pair<TRunTally, const char*>> cases = {
        {Tally(17, 0, 1, 0, 0, true, "/path/out"), "17 个文件完成，1 个失败，副本在 /path/out"},
        {Tally(3, 0, 0, 0, 0, true, ""), "3 个文件完成，副本在原文件夹"},
        {Tally(3, 0, 0, 0, 0, false, ""), "3 个文件完成，未创建副本"},
        {Tally(2, 1, 0, 0, 0, true, "/o"), "2 个文件完成，1 个有不可读的数据，副本在 /o"},
        {Tally(1, 0, 0, 1, 2, true, "/o"), "1 个文件完成，已停止，2 个未处理，副本在 /o"},
        {Tally(0, 0, 1, 0, 4, true, "/o"), "0 个文件完成，1 个失败，4 个未处理"},
    };
    TRunTally measuring = Tally(0, 0, 0, 0, 3, true, "");
    // RunFailed adds the run-error part after the done count in place of a failure count; with 0
    // done, no folder part follows.
    measuring.RunFailed = true;
    EXPECT_EQ(RunEndText(measuring, messages), "0 个文件完成，运行出错，3 个未处理");
    for (const auto& [tally, text] : cases) {
        EXPECT_EQ(RunEndText(tally, messages), text);
    }
}

} // namespace
