#include "queue/FileResult.h"

namespace {

// At most this many ranges are named; a failing card can have thousands.
constexpr std::size_t RangesNamed = 10;

std::string UnreadRangesText(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) {
    std::string text = "不可读的范围:";
    for (std::size_t i = 0; i < ranges.size() && i < RangesNamed; ++i) {
        text += (i == 0 ? " 偏移 " : ", 偏移 ") + std::to_string(ranges[i].first) + " 起 " +
                std::to_string(ranges[i].second) + " 字节";
    }
    if (ranges.size() > RangesNamed) {
        text += ", 等共 " + std::to_string(ranges.size()) + " 处";
    }
    return text;
}

std::string LossLines(const TFileResult& result) {
    if (result.NoCopy) {
        std::string text = "有 ";
        text += std::to_string(result.LostBytes);
        text += " 字节不可读; 未写副本 (选项为 \"没有创建文件\")";
        if (!result.UnreadRanges.empty()) {
            text += '\n';
            text += UnreadRangesText(result.UnreadRanges);
        }
        return text;
    }
    std::string text =
        "已恢复可读数据, 丢失 " + std::to_string(result.LostBytes) + " 字节 (以零填充)";
    if (!result.MapPath.empty()) {
        text += "\n不可读的范围见 " + result.MapPath;
    }
    return text;
}

std::string StoppedLine(const TFileResult& result) {
    const std::string read = std::to_string(result.ReadBytes);
    if (result.LostBytes > 0) {
        // Stopped in or after a salvage, which reads all over the file, not a prefix of it.
        const std::string input = std::to_string(result.InputBytes);
        return result.PrefixCopy
                   ? "已停止: 副本与原文件同长 (" + input + " 字节), 其中 " + read + " 字节已读出"
                   : "已停止: 已读出原文件 " + input + " 字节中的 " + read + " 字节";
    }
    if (result.ReadBytes < result.InputBytes) {
        return std::string(result.PrefixCopy ? "已停止: 副本只含原文件的前 "
                                             : "已停止: 只读过原文件的前 ") +
               read + " 字节 (原文件共 " + std::to_string(result.InputBytes) + " 字节)";
    }
    return std::string(result.PrefixCopy ? "已停止: 副本已含原文件全部 "
                                         : "已停止: 已读过原文件全部 ") +
           read + " 字节";
}

std::string OutcomeDetail(const TFileResult& result) {
    switch (result.Outcome) {
    case FileOutcome::Done:
        return "完成";
    case FileOutcome::Verified:
        return "完成, 已校验: 副本从磁盘读回, 与原文件完全相同";
    case FileOutcome::Salvaged:
        return LossLines(result) + (result.Verified ? "\n副本已校验" : "");
    case FileOutcome::Failed:
        // The error's first line; the path is the row's own.
        return "失败: " + result.Error.substr(0, result.Error.find('\n'));
    case FileOutcome::Stopped: {
        std::string text = StoppedLine(result);
        if (result.LostBytes > 0) {
            text += '\n';
            text += LossLines(result);
        }
        return text;
    }
    }
    return {};
}

} // namespace

std::string FileResultDetail(const TFileResult& result) {
    std::string text = OutcomeDetail(result);
    if (!result.RenamedCopy.empty()) {
        text +=
            "\n副本另存为 " + result.RenamedCopy + " (本次运行已为另一个同名文件写过原名的副本)";
    }
    return text;
}

std::string RunSummaryText(const std::vector<TFileReport>& reports) {
    std::string lines;
    std::string renamed;
    for (const TFileReport& report : reports) {
        // A stopped file is listed only for what it lost: the Stop was the user's own.
        if (report.Result.Outcome == FileOutcome::Failed || report.Result.LostBytes > 0) {
            lines += "\n" + report.Path;
            // Each part of the detail on a line of its own, indented under the path, so a long
            // map path is not broken in the middle of a sentence.
            std::string indented = "\n    ";
            for (const char c : FileResultDetail(report.Result)) {
                indented += c;
                if (c == '\n') {
                    indented += "    ";
                }
            }
            lines += indented;
        } else if (!report.Result.RenamedCopy.empty()) {
            renamed += "\n" + report.Path + "\n    " + report.Result.RenamedCopy;
        }
    }
    std::string text = lines.empty() ? std::string() : "有文件未能完整处理:" + lines;
    if (!renamed.empty()) {
        text += (text.empty() ? "" : "\n\n") +
                std::string(
                    "以下文件的副本另存为新名称, 因为本次运行已为另一个同名文件写过原名的副本:") +
                renamed;
    }
    return text;
}
