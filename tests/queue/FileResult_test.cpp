#include "queue/FileResult.h"

#include <gtest/gtest.h>

namespace {

TFileResult Result(FileOutcome outcome, std::int64_t lost = 0, std::string map = {},
                   bool verified = false, std::string error = {}) {
    return {outcome, lost, verified, std::move(map), std::move(error)};
}

TFileResult Stopped(std::int64_t read, std::int64_t input, bool copy, std::int64_t lost = 0,
                    std::string map = {}) {
    TFileResult result = Result(FileOutcome::Stopped, lost, std::move(map));
    result.ReadBytes = read;
    result.InputBytes = input;
    result.PrefixCopy = copy;
    return result;
}

TEST(FileResult, EachOutcomeGivesItsDetail) {
    struct Case {
        TFileResult result;
        std::string detail;
    };
    const Case cases[] = {
        {Result(FileOutcome::Done), "完成"},
        {Result(FileOutcome::Verified), "完成, 已校验: 副本从磁盘读回, 与原文件完全相同"},
        {Result(FileOutcome::Salvaged, 1536, "/o/[Fixed]a.avi.map"),
         "已恢复可读数据, 丢失 1536 字节 (以零填充)\n不可读的范围见 /o/[Fixed]a.avi.map"},
        {Result(FileOutcome::Salvaged, 512, "", true),
         "已恢复可读数据, 丢失 512 字节 (以零填充)\n副本已校验"},
        {Result(FileOutcome::Failed, 0, "", false, "I/O error 5\n/in/a.avi"), "失败: I/O error 5"},
        {Stopped(21525, 204800, true),
         "已停止: 副本只含原文件的前 21525 字节 (原文件共 204800 字节)"},
        {Stopped(700, 700, true), "已停止: 副本已含原文件全部 700 字节"},
        {Stopped(0, 0, true), "已停止: 副本已含原文件全部 0 字节"},
        {Stopped(1025, 5000, false), "已停止: 只读过原文件的前 1025 字节 (原文件共 5000 字节)"},
        {Stopped(5000, 5000, false), "已停止: 已读过原文件全部 5000 字节"},
        {Stopped(65024, 65536, true, 512, "/o/[Fixed]a.avi.map"),
         "已停止: 副本与原文件同长 (65536 字节), 其中 65024 字节已读出\n"
         "已恢复可读数据, 丢失 512 字节 (以零填充)\n不可读的范围见 /o/[Fixed]a.avi.map"},
        {Stopped(4488, 5000, false, 512),
         "已停止: 已读出原文件 5000 字节中的 4488 字节\n已恢复可读数据, 丢失 512 字节 (以零填充)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(FileResultDetail(c.result), c.detail);
    }
}

TEST(FileResult, SummaryListsOnlyLostAndFailedFilesAndIsEmptyWhenAllWentWell) {
    EXPECT_EQ(RunSummaryText({}), "");
    EXPECT_EQ(
        RunSummaryText({{"/a", Result(FileOutcome::Done)}, {"/b", Result(FileOutcome::Verified)}}),
        "");
    EXPECT_EQ(RunSummaryText({{"/a", Result(FileOutcome::Done)},
                              {"/b", Result(FileOutcome::Salvaged, 4096, "/o/b.map", true)},
                              {"/c", Result(FileOutcome::Verified)},
                              {"/d", Result(FileOutcome::Failed, 0, "", false,
                                            "The copy differs from the input at byte 7\n/d")}}),
              "有文件未能完整处理:\n/b\n    已恢复可读数据, 丢失 4096 字节 (以零填充)\n"
              "    不可读的范围见 /o/b.map\n    副本已校验\n"
              "/d\n    失败: The copy differs from the input at byte 7");
    // A Stop is the user's own: a stopped file is listed only for what it lost.
    EXPECT_EQ(RunSummaryText({{"/a", Stopped(1025, 5000, true)}}), "");
    EXPECT_EQ(RunSummaryText({{"/a", Stopped(4488, 5000, true, 512)}}),
              "有文件未能完整处理:\n/a\n    已停止: 副本与原文件同长 (5000 字节), 其中 4488 "
              "字节已读出\n    已恢复可读数据, 丢失 512 字节 (以零填充)");
}

} // namespace
