/*
 * Tests how a repair outcome becomes the words of a queue row: the sentence and detail
 * DescribeRepair builds from the message list, and the icon kind RepairRowKind picks. The helpers
 * build check results and outcomes by hand, so each case sets only the fields its words depend on.
 */
#include "repair/RepairWords.h"

#include <gtest/gtest.h>

namespace {

using Kind = TRepairOutcome::Kind;

// A damaged verdict with the truncated cause; declaredSeconds is the length the header claims, and
// nothing decoded is set.
TCheckResult Truncated(double declaredSeconds) {
    TCheckResult result;
    result.Verdict = TCheckResult::Kind::Damaged;
    result.Why = TCheckResult::Cause::Truncated;
    result.Duration = declaredSeconds;
    return result;
}

// A verdict whose decoded and declared lengths are equal.
TCheckResult Plays(double seconds) {
    TCheckResult result;
    result.DecodedDuration = seconds;
    result.Duration = seconds;
    return result;
}

// One row expectation: the outcome, the sentence it must give and the row kind it must get.
struct RowCase {
    const char* name;
    TRepairOutcome outcome;
    const char* sentence;
    TCheckResult::Kind kind;
};

// refusal defaults to an empty note, for outcomes that were not refused.
TRepairOutcome Outcome(Kind result, TCheckResult before, std::optional<TCheckResult> after,
                       TRepairNote refusal = {}) {
    TRepairOutcome outcome;
    outcome.Result = result;
    outcome.Before = std::move(before);
    outcome.After = std::move(after);
    outcome.Refusal = std::move(refusal);
    return outcome;
}

// A missing-index file repaired into a copy that plays 95 seconds, shown as 00:01:35; the only
// done note names the reference, which the sentence puts in brackets after the length.
TRepairOutcome Rebuilt(const char* reference) {
    TCheckResult noIndex;
    noIndex.Verdict = TCheckResult::Kind::Damaged;
    noIndex.Why = TCheckResult::Cause::MissingIndex;
    TRepairOutcome outcome = Outcome(Kind::Repaired, noIndex, Plays(95));
    outcome.Done = {{MsgRepairDidReference, {reference}}};
    return outcome;
}

// The row says what the file was and what its copy is, and takes the icon of what is true of
// the copy on disk; a file that needed nothing and a stop have no arrow.
TEST(RepairWords, RowSaysBeforeAndAfter) {
    // Used as both before and after in the partial case, so a still-damaged copy gives the damaged
    // kind.
    TCheckResult picture;
    picture.Verdict = TCheckResult::Kind::Damaged;
    picture.Why = TCheckResult::Cause::Picture;
    // In the first case the declared 842 seconds (00:14:02) differs from the 751.4 that play
    // (00:12:31), so the sentence adds the declared length. With 60.2 against 60 both show as
    // 00:01:00, and it is left out. The reference "ref %2.mp4" must come back unchanged, so a
    // figure that looks like a placeholder is not filled in again.
    const RowCase cases[] = {
        {"cut and repaired", Outcome(Kind::Repaired, Truncated(842), Plays(751.4)),
         "损坏：截断 → 已修复：可播放 00:12:31，原声明 00:14:02", TCheckResult::Kind::Ok},
        {"declared what plays", Outcome(Kind::Repaired, Truncated(60.2), Plays(60)),
         "损坏：截断 → 已修复：可播放 00:01:00", TCheckResult::Kind::Ok},
        {"picture", Outcome(Kind::Repaired, picture, TCheckResult{}),
         "损坏：图片不完整 → 已修复：可以显示", TCheckResult::Kind::Ok},
        {"partly", Outcome(Kind::PartlyRepaired, picture, picture),
         "损坏：图片不完整 → 部分修复：可以显示或播放剩下的部分", TCheckResult::Kind::Damaged},
        {"sample data",
         Outcome(Kind::NotRepaired, Truncated(10), std::nullopt, {MsgRepairSampleData, {}}),
         "损坏：截断 → 无法修复：音视频数据损坏，可播放但有缺陷", TCheckResult::Kind::Damaged},
        {"not needed", Outcome(Kind::NotNeeded, TCheckResult{}, std::nullopt), "无需修复：文件正常",
         TCheckResult::Kind::Ok},
        {"stopped", Outcome(Kind::Stopped, Truncated(10), std::nullopt, {MsgRepairStopped, {}}),
         "未修复：修复已停止", TCheckResult::Kind::Damaged},
        {"rebuilt from a reference", Rebuilt("ref %2.mp4"),
         "损坏：缺少索引 → 已修复：可播放 00:01:35（参考：ref %2.mp4）", TCheckResult::Kind::Ok},
        {"would replace a queued file",
         Outcome(Kind::NotRepaired, TCheckResult{}, std::nullopt,
                 {MsgRepairWouldReplaceQueued, {}}),
         "无法修复：副本会替换队列中的文件", TCheckResult::Kind::Unreadable},
    };
    // Built once and shared by every case.
    const TMessageList messages = CreateMessageList();
    for (const RowCase& test : cases) {
        // Names the failing case in the failure output.
        SCOPED_TRACE(test.name);
        EXPECT_EQ(DescribeRepair(test.outcome, messages).Sentence, test.sentence);
        EXPECT_EQ(RepairRowKind(test.outcome), test.kind);
    }
}

// The detail says what the repair did with its figures, where the copy is, and for a copy that
// was not kept, what the check found in it.
TEST(RepairWords, DetailSaysWhatWasDoneAndWhatTheCopyHeld) {
    const TMessageList messages = CreateMessageList();
    // Each done note becomes one line with its figures filled in, in order, and the output path
    // comes last. The figures are passed already as text, such as "1,204".
    TRepairOutcome repaired = Outcome(Kind::Repaired, Truncated(842), Plays(751.4));
    repaired.Done = {{MsgRepairDidIndex, {"1,204"}}, {MsgRepairDidCut, {"311"}}};
    repaired.OutputPath = "/out/[Repaired]clip.avi";
    EXPECT_EQ(DescribeRepair(repaired, messages).Detail,
              "重建了索引（1,204 项）\n去掉了末尾不完整的 311 字节\n/out/[Repaired]clip.avi");

    // A copy that was not kept because the check still found damage.
    TRepairOutcome still =
        Outcome(Kind::NotRepaired, Truncated(10), Truncated(10), {MsgRepairStillDamaged, {}});
    still.Done = {{MsgRepairDidSizes, {}}};
    const std::string detail = DescribeRepair(still, messages).Detail;
    // rfind from position 0 only tests a prefix: the done line, then the check's finding for the
    // copy.
    EXPECT_EQ(detail.rfind("修正了文件头中声明的大小\n损坏：文件被截断", 0), 0u) << detail;
}

} // namespace
