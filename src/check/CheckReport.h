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

// The report of a check: CSV with the columns path, size, format, duration, verdict, error
// count and first error, and a small HTML page with the same table.
std::string CsvReport(const std::vector<TReportRow>& rows);
std::string HtmlReport(const std::vector<TReportRow>& rows);
// Where the HTML page goes beside the CSV file: its name with ".html" in place of its ending.
std::string HtmlReportPath(const std::string& csvPath);
// Writes both files; the system's reason when one cannot be written.
std::optional<std::string> SaveReport(const std::string& csvPath,
                                      const std::vector<TReportRow>& rows);
