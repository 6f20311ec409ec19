#include "queue/FileResult.h"

std::string FileResultDetail(const TFileResult& result) {
    switch (result.Outcome) {
    case FileOutcome::Done:
        return "完成";
    case FileOutcome::Verified:
        return "完成, 已校验: 副本从磁盘读回, 与原文件完全相同";
    case FileOutcome::Salvaged: {
        std::string text =
            "已恢复可读数据, 丢失 " + std::to_string(result.LostBytes) + " 字节 (以零填充)";
        if (!result.MapPath.empty()) {
            text += "\n不可读的范围见 " + result.MapPath;
        }
        if (result.Verified) {
            text += "\n副本已校验";
        }
        return text;
    }
    case FileOutcome::Failed:
        // The error's first line; the path is the row's own.
        return "失败: " + result.Error.substr(0, result.Error.find('\n'));
    }
    return {};
}

std::string RunSummaryText(const std::vector<TFileReport>& reports) {
    std::string lines;
    for (const TFileReport& report : reports) {
        if (report.Result.Outcome == FileOutcome::Salvaged ||
            report.Result.Outcome == FileOutcome::Failed) {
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
