/*
 * Tests the CSV and HTML reports built from checked rows with the messages from CreateMessageList.
 * The CSV starts with a UTF-8 byte order mark, ends each record with CRLF, quotes fields holding
 * separators, doubles quotes and puts an apostrophe before a leading "=". The page escapes text
 * from files, marks bad rows and links each path as a file URL with its bytes percent-encoded.
 * Truncation figures, rows a stopped check never reached, and where the page lies beside the CSV
 * are covered too.
 */
#include "check/CheckReport.h"

#include <QString>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Built once and shared by every test; the expected text depends on its wording.
const TMessageList Messages = CreateMessageList();

// Size, format and duration are the same in every row so only path, verdict and reason vary; a
// Damaged row counts one error and an Unreadable one carries EACCES.
TReportRow Row(std::string path, TCheckResult::Kind kind, std::string reason = "") {
    TCheckResult result;
    result.Verdict = kind;
    result.Size = 1234;
    result.Format = "mp3";
    result.Duration = 61.5;
    result.Reason = std::move(reason);
    result.ErrorCount = kind == TCheckResult::Kind::Damaged ? 1 : 0;
    result.SystemError = kind == TCheckResult::Kind::Unreadable ? EACCES : 0;
    return {std::move(path), result};
}

// The leading :: reaches the library function this wrapper's name hides, passing the shared
// messages.
std::string CsvReport(const std::vector<TReportRow>& rows) {
    return ::CsvReport(rows, Messages);
}

std::string HtmlReport(const std::vector<TReportRow>& rows) {
    return ::HtmlReport(rows, Messages);
}

TEST(CheckReport, CsvQuotesSeparatorsAndDisarmsFormulas) {
    const std::string csv =
        CsvReport({Row("/m/a.mp3", TCheckResult::Kind::Ok),
                   Row("/m/say \"hi\", twice.mp3", TCheckResult::Kind::Damaged, "bad, very"),
                   Row("=cmd|x.mp3", TCheckResult::Kind::UnknownFormat)});
    // The reason fills both the detail and first-error columns of the damaged row; the
    // decodable-duration column stays empty when none is set, and 61.5 prints as 61.50.
    EXPECT_EQ(csv, "\xEF\xBB\xBF路径,大小,格式,时长,可解码时长,结论,详情,错误数,首个错误\r\n"
                   "/m/a.mp3,1234,mp3,61.50,,正常,,0,\r\n"
                   "\"/m/say \"\"hi\"\", twice.mp3\",1234,mp3,61.50,,损坏：无法解析文件结构,"
                   "\"bad, very\",1,\"bad, very\"\r\n"
                   "'=cmd|x.mp3,1234,mp3,61.50,,未知格式,,0,\r\n");
}

// A truncated file plays for less than it declares: both durations, and the verdict's figures.
TEST(CheckReport, TruncatedFileGivesTheDurationThatDecodes) {
    TReportRow row = Row("/m/cut.mp4", TCheckResult::Kind::Damaged);
    row.Result.Why = TCheckResult::Cause::Truncated;
    row.Result.Truncation = TTruncation{"bytes", 65'200, 39'102};
    row.Result.DecodedDuration = 37.25;
    const std::string csv = CsvReport({row});
    // Skips the header. 39,102 of 65,200 bytes leaves 26,098 missing, 40% of the declared size;
    // 37.25 and 61.5 seconds show as 00:00:37 and 00:01:01, the fraction dropped.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
              "/m/cut.mp4,1234,mp3,61.50,37.25,"
              "\"损坏：文件被截断，缺少 40%（声明 65,200 字节，实有 39,102）\","
              "可解码 00:00:37，声明 00:01:01,1,"
              "\"truncated: header declares 65,200 bytes, file holds 39,102 bytes\"\r\n");
}

// Every row names a format: the library's, else the name's ending, else none known. A stopped
// check lists the files it did not reach, and its page says how many.
TEST(CheckReport, StoppedCheckListsTheFilesNotChecked) {
    TReportRow unknown = Row("/m/notes", TCheckResult::Kind::UnknownFormat);
    // With no format from the library and no ending on the name, the row shows the word for
    // unknown.
    unknown.Result.Format.clear();
    // Rows whose third field is false were not reached; their format comes from the name's ending
    // with its case kept, as MP4 shows.
    const std::vector<TReportRow> rows = {Row("/m/a.mp3", TCheckResult::Kind::Ok),
                                          unknown,
                                          {"/m/b.flac", TCheckResult{}, false},
                                          {"/m/c.MP4", TCheckResult{}, false}};
    const std::string csv = CsvReport(rows);
    EXPECT_NE(csv.find("\r\n/m/notes,1234,未知,61.50,,未知格式,,0,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n/m/b.flac,,flac（按扩展名）,,,未检查：检查已停止,,,\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\n/m/c.MP4,,MP4（按扩展名）,,,未检查：检查已停止,,,\r\n"),
              std::string::npos);
    const std::string html = HtmlReport(rows);
    // Two rows were checked and the unknown-format one is the one not normal; the two unreached
    // rows are counted apart.
    EXPECT_NE(html.find("<p>已检查 2 个文件，1 个不正常。</p>"), std::string::npos) << html;
    EXPECT_NE(html.find("<p>检查已停止：2 个文件未检查</p>"), std::string::npos);
}

// A field with any one of these characters is quoted whole, a lone carriage return as much as a
// line feed: a reader would end the record there.
class CsvQuoting : public testing::TestWithParam<const char*> {};

// The expected field wraps the path in quotes and doubles each quote inside, so /m/a"b.mp3 becomes
// "/m/a""b.mp3".
TEST_P(CsvQuoting, FieldIsQuotedWhole) {
    const std::string path = GetParam();
    const std::string csv = CsvReport({Row(path, TCheckResult::Kind::Ok)});
    std::string quoted = "\"";
    for (const char c : path) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    quoted += "\"";
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), quoted + ",1234,mp3,61.50,,正常,,0,\r\n");
}

INSTANTIATE_TEST_SUITE_P(Fields, CsvQuoting,
                         testing::Values("/m/a\rb.mp3", "/m/a\nb.mp3", "/m/a\r\nb.mp3",
                                         "/m/a,b.mp3", "/m/a\"b.mp3"));

TEST(CheckReport, HtmlEscapesTextFromFiles) {
    const std::string html =
        HtmlReport({Row("/m/<b>x</b>&.mp3", TCheckResult::Kind::Unreadable, "Permission denied")});
    // <, > and & from the name become entities, so no tag from a file reaches the page.
    EXPECT_NE(html.find(">/m/&lt;b&gt;x&lt;/b&gt;&amp;.mp3</a></td>"), std::string::npos);
    EXPECT_EQ(html.find("<b>x"), std::string::npos);
    EXPECT_NE(html.find("<tr class=\"bad\">"), std::string::npos);
    // EACCES gives its own message in the verdict cell, with the reason text beside it.
    EXPECT_NE(html.find("<td>无法读取：没有读取权限</td><td>Permission denied</td>"),
              std::string::npos);
}

// GBK and Latin-1 names: the CSV file keeps the path's bytes; the page, which is UTF-8, shows
// replacement marks and keeps the bytes in the link's address.
TEST(CheckReport, PathsThatAreNotUtf8KeepTheirBytes) {
    struct Case {
        std::string Path;
        std::string Shown;
        std::string Address;
    };
    const Case cases[] = {
        {"/m/\xD6\xD0\xCE\xC4.mp3", "/m/\uFFFD\uFFFD\uFFFD\uFFFD.mp3",
         "file:///m/%D6%D0%CE%C4.mp3"},
        {"/disc/caf\xE9.mp3", "/disc/caf\uFFFD.mp3", "file:///disc/caf%E9.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Address);
        const std::vector<TReportRow> rows = {Row(c.Path, TCheckResult::Kind::Ok, "")};
        EXPECT_NE(CsvReport(rows).find("\r\n" + c.Path + ",1234,"), std::string::npos);
        const std::string html = HtmlReport(rows);
        EXPECT_NE(html.find("<td><a href=\"" + c.Address + "\">" + c.Shown + "</a></td>"),
                  std::string::npos)
            << html;
        // Passing the page through QString and back unchanged shows it holds only valid UTF-8.
        EXPECT_TRUE(QString::fromUtf8(html).toUtf8().toStdString() == html);
    }
}

TEST(CheckReport, HtmlPageLiesBesideTheCsvFile) {
    // A .csv ending is replaced; a name without it, or ending .html, gets .html added, and a dot
    // in a folder name is not taken for an ending.
    EXPECT_EQ(HtmlReportPath("/r/check.csv"), "/r/check.html");
    EXPECT_EQ(HtmlReportPath("/r.d/check"), "/r.d/check.html");
    EXPECT_EQ(HtmlReportPath("/r/check.html"), "/r/check.html.html");
}

} // namespace
