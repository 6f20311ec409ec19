#include "queue/FileResult.h"

namespace {

std::string LossLines(const TFileResult& result) {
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

} // namespace

std::string FileResultDetail(const TFileResult& result) {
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

std::string RunSummaryText(const std::vector<TFileReport>& reports) {
    std::string lines;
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
        }
    }
    return lines.empty() ? std::string() : "有文件未能完整处理:" + lines;
}
