/*
 * Builds a check report in two forms from the same rows and writes both to disk. Fields turns each
 * row into nine texts in the column order that Headings names, so the CSV and the HTML page share
 * one table layout. The CSV escapes each field and ends each line with CRLF; the page escapes
 * markup, turns line breaks into <br>, links the path cell and tints every row that is not a
 * checked Ok. SaveReport writes the CSV first and then the page beside it, each through an atomic
 * write.
 */
#include "check/CheckReport.h"

#include "check/VerdictWords.h"
#include "platform/AtomicFileWrite.h"
#include "platform/BytePaths.h"

#include <QString>
#include <cstdio>

namespace {

// A negative duration means unknown and gives an empty cell; any other keeps two decimals, so
// 3.14159 gives "3.14".
std::string Seconds(double seconds) {
    if (seconds < 0) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

// Quoted when it holds a separator, a quote or a line break; a text that a spreadsheet would
// take for a formula gets a leading apostrophe.
std::string CsvField(const std::string& text) {
    // Only the first character counts: "=SUM(A1)" becomes "'=SUM(A1)", and "-5" becomes "'-5".
    const bool formula =
        !text.empty() && std::string_view("=+-@").find(text[0]) != std::string_view::npos;
    const std::string field = formula ? "'" + text : text;
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    // Each quote is doubled inside the surrounding quotes: a"b becomes "a""b".
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Single quotes stay as they are, which holds because every attribute built here is in double
// quotes.
std::string Html(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Runs on text Html has already escaped, so the <br> it inserts stays markup.
std::string LineBreaks(const std::string& html) {
    std::string broken;
    for (const char c : html) {
        broken += c == '\n' ? std::string("<br>") : std::string(1, c);
    }
    return broken;
}

// The page is UTF-8: a path that is not shows its name with replacement marks, and its link
// keeps every byte in the address's percent-encoding.
std::string HtmlPath(const std::string& path) {
    const QByteArray address = "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
    return "<a href=\"" + Html(address.toStdString()) + "\">" +
           Html(TextOfBytes(path).toUtf8().toStdString()) + "</a>";
}

std::vector<std::string> Fields(const TReportRow& row, const TMessageList& messages) {
    const TCheckResult& result = row.Result;
    const std::string format = FormatWords(row.Path, result, messages);
    // A row the stopped check did not reach keeps its path and format, leaves the numbers blank
    // and takes the not-checked message as its verdict.
    if (!row.Checked) {
        return {row.Path, "", format, "", "", messages.at(MsgVerdictNotChecked), "", "", ""};
    }
    const TVerdictWords words = DescribeVerdict(result, messages);
    return {row.Path,
            std::to_string(result.Size),
            format,
            Seconds(result.Duration),
            Seconds(result.DecodedDuration),
            words.Sentence,
            words.Detail,
            std::to_string(result.ErrorCount),
            FirstErrorText(result)};
}

std::vector<std::string> Headings(const TMessageList& messages) {
    std::vector<std::string> headings;
    // Same order as the nine fields Fields returns; changing one list without the other shifts
    // every column.
    for (const TMessage heading : {MsgReportPath, MsgReportSize, MsgReportFormat, MsgReportDuration,
                                   MsgReportDecodedDuration, MsgReportVerdict, MsgReportDetail,
                                   MsgReportErrorCount, MsgReportFirstError}) {
        headings.push_back(MessageText(messages, heading));
    }
    return headings;
}

// An unchecked row is not Ok, so the page tints it too.
bool Ok(const TReportRow& row) {
    return row.Checked && row.Result.Verdict == TCheckResult::Kind::Ok;
}

} // namespace

std::string CsvReport(const std::vector<TReportRow>& rows, const TMessageList& messages) {
    // The byte-order mark tells spreadsheets that the names are UTF-8.
    std::string csv = "\xEF\xBB\xBF";
    // Each field goes through CsvField and the fields are joined by commas; the line ends with
    // CRLF.
    auto line = [&csv](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                csv += ',';
            }
            csv += CsvField(fields[i]);
        }
        csv += "\r\n";
    };
    line(Headings(messages));
    for (const TReportRow& row : rows) {
        line(Fields(row, messages));
    }
    return csv;
}

std::string HtmlReport(const std::vector<TReportRow>& rows, const TMessageList& messages) {
    // Damaged counts every checked row that is not Ok, so unknown and unreadable files count with
    // damaged ones. With five rows, three of them checked and one of those damaged, the counts
    // read 3 and 1, and the two rows left over add the stopped-check paragraph.
    int checked = 0;
    int damaged = 0;
    for (const TReportRow& row : rows) {
        checked += row.Checked ? 1 : 0;
        damaged += row.Checked && !Ok(row) ? 1 : 0;
    }
    const int notChecked = static_cast<int>(rows.size()) - checked;
    const std::string title = Html(MessageText(messages, MsgReportTitle));
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
                       "</title>\n<style>"
                       "body{font-family:sans-serif}table{border-collapse:collapse}"
                       "td,th{border:1px solid #999;padding:2px 6px;text-align:left}"
                       "tr.bad td{background:#fdd}</style></head><body>\n<h1>" +
                       title + "</h1>\n<p>" +
                       Html(FillIn(messages, MsgReportCounts,
                                   {std::to_string(checked), std::to_string(damaged)})) +
                       "</p>\n";
    if (notChecked > 0) {
        html += "<p>" + Html(FillIn(messages.at(MsgCheckStopped), {std::to_string(notChecked)})) +
                "</p>\n";
    }
    html += "<table>\n<tr>";
    for (const std::string& heading : Headings(messages)) {
        html += "<th>" + Html(heading) + "</th>";
    }
    html += "</tr>\n";
    for (const TReportRow& row : rows) {
        html += Ok(row) ? "<tr>" : "<tr class=\"bad\">";
        const std::vector<std::string> fields = Fields(row, messages);
        // The first field is the path, which becomes a link; the rest are escaped and keep their
        // line breaks as <br>.
        html += "<td>" + HtmlPath(fields.front()) + "</td>";
        for (auto field = fields.begin() + 1; field != fields.end(); ++field) {
            html += "<td>" + LineBreaks(Html(*field)) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n</body></html>\n";
}

std::string HtmlReportPath(const std::string& csvPath) {
    const std::size_t slash = csvPath.find_last_of('/');
    const std::size_t dot = csvPath.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/r.d/out" has no ending and gives
    // "/r.d/out.html", while "/r/out.csv" gives "/r/out.html".
    const bool hasEnding = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string path = (hasEnding ? csvPath.substr(0, dot) : csvPath) + ".html";
    // "/r/out.html" would map to itself, so it gets "/r/out.html.html" and the page cannot
    // overwrite the CSV.
    return path == csvPath ? path + ".html" : path;
}

std::optional<TReportFailure> SaveReport(const std::string& csvPath,
                                         const std::vector<TReportRow>& rows,
                                         const TMessageList& messages) {
    // A CSV that cannot be written stops the save before the page is written; a page that cannot
    // be written leaves the new CSV in place.
    if (auto reason = WriteFileAtomically(csvPath, CsvReport(rows, messages))) {
        return TReportFailure{csvPath, *reason};
    }
    const std::string htmlPath = HtmlReportPath(csvPath);
    if (auto reason = WriteFileAtomically(htmlPath, HtmlReport(rows, messages))) {
        return TReportFailure{htmlPath, *reason};
    }
    return std::nullopt;
}
