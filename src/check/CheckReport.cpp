#include "check/CheckReport.h"

#include "platform/AtomicFileWrite.h"
#include "platform/BytePaths.h"

#include <QString>
#include <cstdio>

namespace {

std::string Duration(const TCheckResult& result) {
    if (result.Duration < 0) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", result.Duration);
    return text;
}

// Quoted when it holds a separator, a quote or a line break; a text that a spreadsheet would
// take for a formula gets a leading apostrophe.
std::string CsvField(const std::string& text) {
    const bool formula =
        !text.empty() && std::string_view("=+-@").find(text[0]) != std::string_view::npos;
    const std::string field = formula ? "'" + text : text;
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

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

// The page is UTF-8: a path that is not shows its name with replacement marks, and its link
// keeps every byte in the address's percent-encoding.
std::string HtmlPath(const std::string& path) {
    const QByteArray address = "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
    return "<a href=\"" + Html(address.toStdString()) + "\">" +
           Html(TextOfBytes(path).toUtf8().toStdString()) + "</a>";
}

std::vector<std::string> Fields(const TReportRow& row) {
    const TCheckResult& result = row.Result;
    return {row.Path,
            std::to_string(result.Size),
            result.Format,
            Duration(result),
            VerdictText(result),
            std::to_string(result.ErrorCount),
            FirstErrorText(result)};
}

const std::vector<std::string> Headings = {"path",    "size",        "format",     "duration",
                                           "verdict", "error count", "first error"};

} // namespace

std::string CsvReport(const std::vector<TReportRow>& rows) {
    // The byte-order mark tells spreadsheets that the names are UTF-8.
    std::string csv = "\xEF\xBB\xBF";
    auto line = [&csv](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                csv += ',';
            }
            csv += CsvField(fields[i]);
        }
        csv += "\r\n";
    };
    line(Headings);
    for (const TReportRow& row : rows) {
        line(Fields(row));
    }
    return csv;
}

std::string HtmlReport(const std::vector<TReportRow>& rows) {
    int damaged = 0;
    for (const TReportRow& row : rows) {
        damaged += row.Result.Verdict != TCheckResult::Kind::Ok ? 1 : 0;
    }
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                       "<title>Velmora content check</title>\n<style>"
                       "body{font-family:sans-serif}table{border-collapse:collapse}"
                       "td,th{border:1px solid #999;padding:2px 6px;text-align:left}"
                       "tr.bad td{background:#fdd}</style></head><body>\n"
                       "<h1>Velmora content check</h1>\n<p>" +
                       std::to_string(rows.size()) + " files checked, " + std::to_string(damaged) +
                       " not OK.</p>\n<table>\n<tr>";
    for (const std::string& heading : Headings) {
        html += "<th>" + Html(heading) + "</th>";
    }
    html += "</tr>\n";
    for (const TReportRow& row : rows) {
        html += row.Result.Verdict == TCheckResult::Kind::Ok ? "<tr>" : "<tr class=\"bad\">";
        const std::vector<std::string> fields = Fields(row);
        html += "<td>" + HtmlPath(fields.front()) + "</td>";
        for (auto field = fields.begin() + 1; field != fields.end(); ++field) {
            html += "<td>" + Html(*field) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n</body></html>\n";
}

std::string HtmlReportPath(const std::string& csvPath) {
    const std::size_t slash = csvPath.find_last_of('/');
    const std::size_t dot = csvPath.find_last_of('.');
    const bool hasEnding = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string path = (hasEnding ? csvPath.substr(0, dot) : csvPath) + ".html";
    return path == csvPath ? path + ".html" : path;
}

std::optional<TReportFailure> SaveReport(const std::string& csvPath,
                                         const std::vector<TReportRow>& rows) {
    if (auto reason = WriteFileAtomically(csvPath, CsvReport(rows))) {
        return TReportFailure{csvPath, *reason};
    }
    const std::string htmlPath = HtmlReportPath(csvPath);
    if (auto reason = WriteFileAtomically(htmlPath, HtmlReport(rows))) {
        return TReportFailure{htmlPath, *reason};
    }
    return std::nullopt;
}
