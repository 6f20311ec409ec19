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
            text += "; 不可读的范围见 " + result.MapPath;
        }
        if (result.Verified) {
            text += "; 副本已校验";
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
            lines += "\n" + report.Path + "\n    " + FileResultDetail(report.Result);
        }
    }
    return lines.empty() ? std::string() : "有文件未能完整处理:" + lines;
}
