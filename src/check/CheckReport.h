#pragma once

#include "check/CheckResult.h"

#include <optional>
#include <string>
#include <vector>

// One checked file of a report.
struct TReportRow {
    std::string Path;
    TCheckResult Result;
};

// The report of a check: CSV (UTF-8 with a byte-order mark) with the columns path, size,
// format, duration, verdict, error count and first error, and a small HTML page with the same
// table.
std::string CsvReport(const std::vector<TReportRow>& rows);
std::string HtmlReport(const std::vector<TReportRow>& rows);
// Where the HTML page goes beside the CSV file: its name with ".html" in place of its ending.
std::string HtmlReportPath(const std::string& csvPath);
// A report file that could not be written: its path and the system's reason.
struct TReportFailure {
    std::string Path;
    std::string Reason;
};
// Writes both files, the CSV file first; the first that cannot be written ends it.
std::optional<TReportFailure> SaveReport(const std::string& csvPath,
                                         const std::vector<TReportRow>& rows);
