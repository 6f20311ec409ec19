/*
 * Tests how file outcomes become user text. FileResultDetail turns one TFileResult into lines
 * taken from the message list, chosen by outcome, stop point, losses, map path, verification and
 * renamed copy. RunSummaryText lists only files that lost data or failed, each with its detail
 * indented, and then a separate list of copies saved under numbered names. Result and Stopped
 * build results that set only the fields a case needs.
 */
#include "queue/FileResult.h"

#include <gtest/gtest.h>

namespace {

// One message list is built once and shared by every test.
const TMessageList Messages = CreateMessageList();

TFileResult Result(FileOutcome outcome, std::int64_t lost = 0, std::string map = {},
                   bool verified = false, std::string error = {}) {
    TFileResult result;
    result.Outcome = outcome;
    result.LostBytes = lost;
    result.Verified = verified;
    result.MapPath = std::move(map);
    result.Error = std::move(error);
    return result;
}

// read is how far the input was read, input is the input's size, and copy says whether a copy was
// written.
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
    // The cases show that a Failed detail keeps only the first line of the error, and that a
    // Stopped detail depends on whether a copy exists, whether the whole input was read, and
    // whether bytes were lost. With losses the copy has the input's full length, and only part of
    // it was read.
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
        // The expected text names the case in a failure.
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(FileResultDetail(c.result, Messages), c.detail);
    }
}

TEST(FileResult, SummaryListsOnlyLostAndFailedFilesAndIsEmptyWhenAllWentWell) {
    // An empty run, or one where every file is Done or Verified, gives no summary at all.
    EXPECT_EQ(RunSummaryText({}, Messages), "");
    EXPECT_EQ(
        RunSummaryText({{"/a", Result(FileOutcome::Done)}, {"/b", Result(FileOutcome::Verified)}},
                       Messages),
        "");
    // Done and Verified files are left out; /b lists its loss, map and verification as indented
    // lines, and /d keeps only the first line of its error.
    EXPECT_EQ(RunSummaryText({{"/a", Result(FileOutcome::Done)},
                              {"/b", Result(FileOutcome::Salvaged, 4096, "/o/b.map", true)},
                              {"/c", Result(FileOutcome::Verified)},
                              {"/d", Result(FileOutcome::Failed, 0, "", false,
                                            "The copy differs from the input at byte 7\n/d")}},
                             Messages),
              "有文件未能完整处理:\n/b\n    已恢复可读数据, 丢失 4096 字节 (以零填充)\n"
              "    不可读的范围见 /o/b.map\n    副本已校验\n"
              "/d\n    失败: The copy differs from the input at byte 7");
    // A Stop is the user's own: a stopped file is listed only for what it lost.
    EXPECT_EQ(RunSummaryText({{"/a", Stopped(1025, 5000, true)}}, Messages), "");
    // The same stop with 512 bytes lost is listed, and its whole detail is indented under the
    // path.
    EXPECT_EQ(RunSummaryText({{"/a", Stopped(4488, 5000, true, 512)}}, Messages),
              "有文件未能完整处理:\n/a\n    已停止: 副本与原文件同长 (5000 字节), 其中 4488 "
              "字节已读出\n    已恢复可读数据, 丢失 512 字节 (以零填充)");
}

TFileResult RenamedTo(TFileResult result, std::string copy) {
    result.RenamedCopy = std::move(copy);
    return result;
}

TEST(FileResult, ACopyWithANumberedNameIsNamedInTheDetailAndTheSummary) {
    // This reason is appended to every line that names a renamed copy.
    const std::string why = " (本次运行已为另一个同名文件写过原名的副本)";
    EXPECT_EQ(
        FileResultDetail(RenamedTo(Result(FileOutcome::Done), "/o/[Fixed]a (2).avi"), Messages),
        "完成\n副本另存为 /o/[Fixed]a (2).avi" + why);
    // The renamed-copy line comes after the loss and map lines.
    EXPECT_EQ(
        FileResultDetail(RenamedTo(Result(FileOutcome::Salvaged, 512, "/o/[Fixed]a (3).avi.map"),
                                   "/o/[Fixed]a (3).avi"),
                         Messages),
        "已恢复可读数据, 丢失 512 字节 (以零填充)\n不可读的范围见 /o/[Fixed]a (3).avi.map\n"
        "副本另存为 /o/[Fixed]a (3).avi" +
            why);
    // A renamed copy with losses is told once, under the losses.
    EXPECT_EQ(
        RunSummaryText({{"/a", Result(FileOutcome::Done)},
                        {"/b", RenamedTo(Result(FileOutcome::Verified), "/o/[Fixed]x (2)")},
                        {"/c", RenamedTo(Result(FileOutcome::Salvaged, 8), "/o/[Fixed]x (3)")}},
                       Messages),
        "有文件未能完整处理:\n/c\n    已恢复可读数据, 丢失 8 字节 (以零填充)\n"
        "    副本另存为 /o/[Fixed]x (3)" +
            why +
            "\n\n以下文件的副本另存为新名称, 因为本次运行已为另一个同名文件写过原名的副本:\n"
            "/b\n    /o/[Fixed]x (2)");
}

// With NoCopy set, the detail reports the unreadable byte total (12 x 512 = 6144), names the first
// ten ranges by offset and length, and gives the total count of 12.
TEST(FileResult, LossesWithoutACopyNameTheFirstTenRangesAndCountTheRest) {
    TFileResult result = Result(FileOutcome::Salvaged, 12 * 512);
    result.NoCopy = true;
    std::string ranges;
    for (int i = 0; i < 12; ++i) {
        // The ranges are spaced 4096 apart, each 512 bytes long.
        result.UnreadRanges.push_back({i * 4096, 512});
        if (i < 10) {
            ranges += (i == 0 ? " 偏移 " : ", 偏移 ") + std::to_string(i * 4096) + " 起 512 字节";
        }
    }
    EXPECT_EQ(FileResultDetail(result, Messages),
              "有 6144 字节不可读; 未写副本 (选项为 \"没有创建文件\")\n"
              "不可读的范围:" +
                  ranges + ", 等共 12 处");
}

} // namespace
