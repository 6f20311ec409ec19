/*
 * Reads each given JSON lines file whole, up to 1 GiB, parses every non-blank line into a report
 * row, and hands all rows to the same report writing a check uses. Any unreadable file or bad line
 * stops the merge with ExitUsage before anything is printed.
 */
#include "cli/ReportMerge.h"

#include "check/CheckJson.h"
#include "cli/CliOptions.h"
#include "cli/CliReports.h"
#include "cli/ExitStatus.h"
#include "cli/StatusLine.h"
#include "platform/WholeFile.h"

#include <QByteArray>
#include <QList>

namespace {

// A JSON lines file of a large collection: a million files at a few hundred bytes each.
constexpr std::int64_t MaxLinesFileBytes = std::int64_t{1} << 30;

} // namespace

int RunReportMerge(const TCliOptions& options) {
    TStatusLine status(TStatusLine::ModeFor(options.Quiet));
    std::vector<TReportRow> rows;
    for (const std::string& path : options.Paths) {
        const WholeFile file = ReadWholeFile(path, MaxLinesFileBytes);
        if (file.Error) {
            status.Message("cannot read " + path + ": " + file.Error->Reason());
            return ExitUsage;
        }
        int number = 0;
        for (const QByteArray& line : QByteArray::fromStdString(file.Bytes).split('\n')) {
            // Counted before the blank test, so the number in a message matches the line in the
            // file.
            ++number;
            if (line.trimmed().isEmpty()) {
                continue;
            }
            std::optional<TReportRow> row = ReportRowOfJson(line);
            if (!row) {
                status.Message(path + ":" + std::to_string(number) + ": not a checked file's line");
                return ExitUsage;
            }
            rows.push_back(std::move(*row));
        }
    }
    if (options.Json) {
        for (const TReportRow& row : rows) {
            PrintCheckedFile(options, row);
        }
    }
    // ExitAllGood needs both the reports written and every row ok.
    const bool written = WriteCliReports(options, rows, status);
    return written && AllOk(rows) ? ExitAllGood : ExitFileProblem;
}
