#pragma once

#include "check/CheckResult.h"
#include "ui/UnitBasicMessage.h"

#include <optional>
#include <string>
#include <vector>

// One file of a report; a file that a stopped check did not reach has no result.
struct TReportRow {
    std::string Path;
    TCheckResult Result;
    bool Checked = true;
};

// The report of a check: CSV (UTF-8 with a byte-order mark) with the columns path, size,
// format, duration, decoded duration, verdict, detail, error count and first error, and a small
// HTML page with the same table. The headings, the page's title and count, the verdict and
// its detail are in the message list's language; the first error is the library's own text.
// A row not checked says that the check was stopped, and the page says how many such rows
// there are.
std::string CsvReport(const std::vector<TReportRow>& rows, const TMessageList& messages);
std::string HtmlReport(const std::vector<TReportRow>& rows, const TMessageList& messages);
// Where the HTML page goes beside the CSV file: its name with ".html" in place of its ending.
std::string HtmlReportPath(const std::string& csvPath);
// A report file that could not be written: its path and the system's reason.
struct TReportFailure {
    std::string Path;
    std::string Reason;
};
// Writes both files, the CSV file first; the first that cannot be written ends it.
std::optional<TReportFailure> SaveReport(const std::string& csvPath,
                                         const std::vector<TReportRow>& rows,
                                         const TMessageList& messages);
