#include "cli/CliReports.h"

#include "check/CheckJson.h"
#include "cli/CliOptions.h"
#include "cli/StatusLine.h"
#include "platform/AtomicFileWrite.h"

#include <algorithm>
#include <cstdio>

namespace {

using ReportMaker = std::string (*)(const std::vector<TReportRow>&, const TMessageList&);

// Nothing to write for a report that was not asked for.
bool Write(const std::string& path, ReportMaker report, const std::vector<TReportRow>& rows,
           TStatusLine& status) {
    if (path.empty()) {
        return true;
    }
    // The verdicts in the program's own language, as the window starts with it.
    static const TMessageList messages = CreateMessageList();
    if (const std::optional<std::string> reason =
            WriteFileAtomically(path, report(rows, messages))) {
        status.Message("cannot write " + path + ": " + *reason);
        return false;
    }
    return true;
}

} // namespace

bool WriteCliReports(const TCliOptions& options, const std::vector<TReportRow>& rows,
                     TStatusLine& status) {
    // Both are tried: one that cannot be written does not cost the other.
    const bool csv = Write(options.CsvPath, CsvReport, rows, status);
    const bool html = Write(options.HtmlPath, HtmlReport, rows, status);
    return csv && html;
}

void PrintCheckedFile(const TCliOptions& options, const TReportRow& row) {
    if (options.Json) {
        std::printf("%s\n", CheckJsonLine(row).constData());
    } else {
        std::printf("%s: %s\n", row.Path.c_str(), VerdictText(row.Result).c_str());
    }
    std::fflush(stdout);
}

bool AllOk(const std::vector<TReportRow>& rows) {
    return std::all_of(rows.begin(), rows.end(), [](const TReportRow& row) {
        return row.Result.Verdict == TCheckResult::Kind::Ok;
    });
}
