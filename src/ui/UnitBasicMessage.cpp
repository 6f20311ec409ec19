/*
 * Builds the built-in message table, one text per TMessage entry, and fills the "%1" to "%9"
 * markers of a text with figures. MessageText reads an entry from the caller's list when the list
 * is long enough. Otherwise it falls back to a table that is built once, on first use. FillIn then
 * replaces the markers in a single left-to-right pass. A list shorter than MessageCount, an empty
 * one included, therefore still yields a text for every entry.
 */
#include "ui/UnitBasicMessage.h"

TMessageList CreateMessageList() {
    // Sized to MessageCount so every enum value indexes a slot; a slot left unassigned below would
    // stay empty.
    TMessageList list(MessageCount);
    list[MsgPlaceholder] = "a2";
    list[MsgVerdictOk] = "正常";
    list[MsgVerdictEmpty] = "空文件";
    list[MsgVerdictUnknownFormat] = "未知格式";
    // In "%1%" the '%' and the '1' become figure 1. The trailing '%' stays as a literal percent
    // sign because no digit follows it.
    list[MsgVerdictTruncatedBytes] = "损坏：文件被截断，缺少 %1%（声明 %2 字节，实有 %3）";
    list[MsgVerdictTruncatedFrames] = "损坏：文件被截断，缺少 %1%（声明 %2 帧，实有 %3）";
    list[MsgVerdictCutOff] = "损坏：文件被截断，在字节 %1 处中断";
    list[MsgVerdictMissingIndex] = "损坏：缺少索引（moov）";
    list[MsgVerdictDecodeErrors] = "损坏：%1 处解码错误，首个在 %2";
    list[MsgVerdictDecodeErrorsNoPlace] = "损坏：%1 处解码错误";
    list[MsgVerdictFormatRule] = "损坏：不符合格式规范，在字节 %1 处";
    list[MsgVerdictFormatRuleNoPlace] = "损坏：不符合格式规范";
    list[MsgVerdictNoStructure] = "损坏：无法解析文件结构";
    list[MsgVerdictNoStreams] = "损坏：没有可解码的音频或视频";
    list[MsgVerdictPicture] = "损坏：图片无法完整解码";
    list[MsgVerdictNoPermission] = "无法读取：没有读取权限";
    list[MsgVerdictMissingFile] = "无法读取：文件不存在";
    list[MsgVerdictFolder] = "无法读取：这是文件夹";
    list[MsgVerdictNotRegular] = "无法读取：不是普通文件";
    list[MsgVerdictReadError] = "无法读取：读取出错";
    list[MsgVerdictNotChecked] = "未检查：检查已停止";
    list[MsgAtByte] = "字节 %1";
    list[MsgAtTimeAndByte] = "%1（字节 %2）";
    list[MsgFirstError] = "首个错误在 %1：%2";
    list[MsgDecodedDuration] = "可解码 %1，声明 %2";
    list[MsgFormatByName] = "%1（按扩展名）";
    list[MsgFormatUnknown] = "未知";
    list[MsgCheckStopped] = "检查已停止：%1 个文件未检查";
    list[MsgShortTruncated] = "损坏：截断";
    list[MsgShortMissingIndex] = "损坏：缺少索引";
    list[MsgShortDecodeErrors] = "损坏：解码错误";
    list[MsgShortFormatRule] = "损坏：不符合格式规范";
    list[MsgShortNoStructure] = "损坏：结构无法解析";
    list[MsgShortNoStreams] = "损坏：没有可解码的音视频";
    list[MsgShortPicture] = "损坏：图片不完整";
    list[MsgRepairRow] = "%1 → %2";
    list[MsgRepairPlayable] = "已修复：可播放 %1";
    list[MsgRepairPlayableOfDeclared] = "已修复：可播放 %1，原声明 %2";
    list[MsgRepairShown] = "已修复：可以显示";
    list[MsgRepairPartly] = "部分修复：可以显示或播放剩下的部分";
    list[MsgRepairNotNeeded] = "无需修复：文件正常";
    list[MsgRepairUnsupported] = "无法修复：不支持此格式";
    list[MsgRepairUnreadable] = "无法修复：无法读取文件";
    list[MsgRepairSampleData] = "无法修复：音视频数据损坏，可播放但有缺陷";
    list[MsgRepairNothingUsable] = "无法修复：文件中没有可用的数据";
    list[MsgRepairNeedsReference] = "无法修复：缺少索引，需要同一设备录制的参考文件";
    list[MsgRepairStillDamaged] = "无法修复：修复后的副本仍有损坏";
    list[MsgRepairCannotWrite] = "无法修复：无法写入副本（%1）";
    list[MsgRepairStopped] = "未修复：修复已停止";
    list[MsgRepairDidSizes] = "修正了文件头中声明的大小";
    list[MsgRepairDidCut] = "去掉了末尾不完整的 %1 字节";
    list[MsgRepairDidIndex] = "重建了索引（%1 项）";
    list[MsgRepairDidDropIndex] = "去掉了损坏的索引";
    list[MsgRepairDidResync] = "去掉了 %1 字节的无效数据和 %2 个不完整的帧";
    list[MsgRepairDidVbrHeader] = "重写了 VBR 头：%1 帧，%2 字节";
    list[MsgRepairDidTrimSamples] = "样本表只保留完整的样本：%1 个中的 %2 个";
    list[MsgRepairDidRemux] = "重新封装，丢弃了 %1 个损坏的数据包";
    list[MsgRepairDidEndMarker] = "补上了结束标记";
    list[MsgRepairDidReference] = "按参考文件 %1 重建了索引";
    list[MsgRepairSummary] = "修复完成：%1 个已修复，%2 个无法修复";
    list[MsgRunEndFailedFiles] = "；失败：%1";
    list[MsgRunEndFailedFilesMore] = "；失败：%1 等 %2 个";
    list[MsgRetryNothing] = "没有失败或停止的文件可重试";
    list[MsgRepairWouldReplaceQueued] = "无法修复：副本会替换队列中的文件";
    list[MsgRepairWithReference] = "%1（参考：%2）";
    list[MsgReferenceFilter] = "录像文件";
    list[MsgRepairDidDropFragments] = "去掉了末尾不完整的片段：%1 字节，%2 秒";
    list[MsgRepairDidSkipDamage] = "跳过了片段之间 %1 字节的损坏数据（%2 秒）";
    list[MsgRepairReferenceUnfit] = "无法修复：参考文件 %1 与此文件的编码或轨道不符";
    // Here "%2" comes before "%1" in the text. FillIn places each figure by its number, not by
    // where it stands.
    list[MsgRepairDidSkipStretches] = "跳过了 %2 处损坏的数据，共 %1 字节";
    list[MsgTimeLeft] = "%1 · 剩余 %2";
    list[MsgNoticeFinished] = "检查修复完成";
    list[MsgNoticeOneFileDone] = "文件已完成。";
    list[MsgNoticeFilesDone] = "全部 %1 个文件已完成。";
    list[MsgNoticeStopped] = "检查修复已停止";
    list[MsgNoticeStoppedBody] = "运行在结束前被停止。";
    list[MsgNoticeFailed] = "检查修复失败";
    list[MsgRunEndDone] = "%1 个文件完成";
    list[MsgRunEndSalvaged] = "，%1 个有不可读的数据";
    list[MsgRunEndFailed] = "，%1 个失败";
    list[MsgRunEndRunFailed] = "，运行出错";
    list[MsgRunEndStopped] = "，已停止";
    list[MsgRunEndNotReached] = "，%1 个未处理";
    list[MsgRunEndNoCopies] = "，未创建副本";
    list[MsgRunEndCopiesBeside] = "，副本在原文件夹";
    list[MsgRunEndCopiesIn] = "，副本在 %1";
    list[MsgDropUnsupported] = "跳过 %1 个不支持的文件";
    list[MsgDropQueued] = "跳过 %1 个已在列表中的文件";
    list[MsgDropUnsupportedAndQueued] = "跳过 %1 个不支持的文件和 %2 个已在列表中的文件";
    list[MsgResultDone] = "完成";
    list[MsgResultVerified] = "完成, 已校验: 副本从磁盘读回, 与原文件完全相同";
    list[MsgResultCopyVerified] = "副本已校验";
    list[MsgResultFailed] = "失败: %1";
    list[MsgResultSalvaged] = "已恢复可读数据, 丢失 %1 字节 (以零填充)";
    list[MsgResultMapFile] = "不可读的范围见 %1";
    list[MsgResultUnreadNoCopy] = "有 %1 字节不可读; 未写副本 (选项为 \"没有创建文件\")";
    list[MsgResultUnreadRanges] = "不可读的范围: %1";
    list[MsgResultUnreadRange] = "偏移 %1 起 %2 字节";
    list[MsgResultUnreadRangesMore] = ", 等共 %1 处";
    list[MsgResultStoppedSalvageCopy] = "已停止: 副本与原文件同长 (%1 字节), 其中 %2 字节已读出";
    list[MsgResultStoppedSalvageRead] = "已停止: 已读出原文件 %1 字节中的 %2 字节";
    list[MsgResultStoppedPrefixCopy] = "已停止: 副本只含原文件的前 %1 字节 (原文件共 %2 字节)";
    list[MsgResultStoppedPrefixRead] = "已停止: 只读过原文件的前 %1 字节 (原文件共 %2 字节)";
    list[MsgResultStoppedWholeCopy] = "已停止: 副本已含原文件全部 %1 字节";
    list[MsgResultStoppedWholeRead] = "已停止: 已读过原文件全部 %1 字节";
    list[MsgResultRenamedCopy] = "副本另存为 %1 (本次运行已为另一个同名文件写过原名的副本)";
    list[MsgSummaryIncomplete] = "有文件未能完整处理:";
    list[MsgSummaryRenamed] =
        "以下文件的副本另存为新名称, 因为本次运行已为另一个同名文件写过原名的副本:";
    list[MsgReportPath] = "路径";
    list[MsgReportSize] = "大小";
    list[MsgReportFormat] = "格式";
    list[MsgReportDuration] = "时长";
    list[MsgReportDecodedDuration] = "可解码时长";
    list[MsgReportVerdict] = "结论";
    list[MsgReportDetail] = "详情";
    list[MsgReportErrorCount] = "错误数";
    list[MsgReportFirstError] = "首个错误";
    list[MsgReportTitle] = "Velmora 内容检查";
    list[MsgReportCounts] = "已检查 %1 个文件，%2 个不正常。";
    list[MsgSaveReportTitle] = "保存报告";
    list[MsgSaveReportReplace] = "将报告保存为这两个文件吗？";
    list[MsgSaveReportReplacesFile] = "%1（替换已有文件）";
    list[MsgSaveReportNewFile] = "%1（新文件）";
    list[MsgCheckTitle] = "检查内容";
    list[MsgRepairTitle] = "修复损坏文件";
    list[MsgNothingOpens] = "没有程序能打开它。地址可以从这里复制：";
    list[MsgMorePageMissing] = "找不到页面 \"%1\"。";
    return list;
}

// A '%' followed by 1 to 9 is replaced when that figure exists, and both bytes are consumed.
// Everything else is copied unchanged: "%0", a final '%', and markers beyond figures.size().
// Replaced text is never scanned again. Example: "%1 of %2" with {"3"} gives "3 of %2", and with
// {"%2", "x"} gives "%2 of x".
std::string FillIn(const std::string& text, const std::vector<std::string>& figures) {
    std::string filled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // '\0' stands for "no next byte" at the end of the text, and it fails the digit test
        // below.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // This is computed before the checks. For a non-digit it can wrap to a huge value, but it
        // is only used once the digit tests have passed.
        const std::size_t figure = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && figure < figures.size()) {
            filled += figures[figure];
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

std::string MessageText(const TMessageList& messages, TMessage entry) {
    // A list with no slot for this entry, for instance an empty one, falls through to the built-in
    // table.
    if (entry < messages.size()) {
        return messages[entry];
    }
    // This is built on first use only; C++ initialises a function-local static once, even when
    // several threads call at the same time.
    static const TMessageList builtIn = CreateMessageList();
    // at() throws std::out_of_range for a value not below MessageCount.
    return builtIn.at(entry);
}

std::string FillIn(const TMessageList& messages, TMessage entry,
                   const std::vector<std::string>& figures) {
    return FillIn(MessageText(messages, entry), figures);
}
