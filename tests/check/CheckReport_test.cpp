#include "check/CheckReport.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TReportRow Row(std::string path, TCheckResult::Kind kind, std::string reason = "") {
    TCheckResult result;
    result.Verdict = kind;
    result.Size = 1234;
    result.Format = "mp3";
    result.Duration = 61.5;
    result.Reason = std::move(reason);
    result.ErrorCount = kind == TCheckResult::Kind::Damaged ? 1 : 0;
    return {std::move(path), result};
}

TEST(CheckReport, CsvQuotesSeparatorsAndDisarmsFormulas) {
    const std::string csv =
        CsvReport({Row("/m/a.mp3", TCheckResult::Kind::Ok),
                   Row("/m/say \"hi\", twice.mp3", TCheckResult::Kind::Damaged, "bad, very"),
                   Row("=cmd|x.mp3", TCheckResult::Kind::UnknownFormat)});
    EXPECT_EQ(csv, "\xEF\xBB\xBFpath,size,format,duration,verdict,error count,first error\r\n"
                   "/m/a.mp3,1234,mp3,61.50,OK,0,\r\n"
                   "\"/m/say \"\"hi\"\", twice.mp3\",1234,mp3,61.50,\"damaged: bad, very\",1,"
                   "\"bad, very\"\r\n"
                   "'=cmd|x.mp3,1234,mp3,61.50,unknown format,0,\r\n");
}

// A field with any one of these characters is quoted whole, a lone carriage return as much as a
// line feed: a reader would end the record there.
class CsvQuoting : public testing::TestWithParam<const char*> {};

TEST_P(CsvQuoting, FieldIsQuotedWhole) {
    const std::string path = GetParam();
    const std::string csv = CsvReport({Row(path, TCheckResult::Kind::Ok)});
    std::string quoted = "\"";
    for (const char c : path) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    quoted += "\"";
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), quoted + ",1234,mp3,61.50,OK,0,\r\n");
}

INSTANTIATE_TEST_SUITE_P(Fields, CsvQuoting,
                         testing::Values("/m/a\rb.mp3", "/m/a\nb.mp3", "/m/a\r\nb.mp3",
                                         "/m/a,b.mp3", "/m/a\"b.mp3"));

TEST(CheckReport, HtmlEscapesTextFromFiles) {
    const std::string html =
        HtmlReport({Row("/m/<b>x</b>&.mp3", TCheckResult::Kind::Unreadable, "Permission denied")});
    EXPECT_NE(html.find(">/m/&lt;b&gt;x&lt;/b&gt;&amp;.mp3</a></td>"), std::string::npos);
    EXPECT_EQ(html.find("<b>x"), std::string::npos);
    EXPECT_NE(html.find("<tr class=\"bad\">"), std::string::npos);
    EXPECT_NE(html.find("<td>unreadable: Permission denied</td>"), std::string::npos);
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
        EXPECT_TRUE(QString::fromUtf8(html).toUtf8().toStdString() == html);
    }
}

TEST(CheckReport, HtmlPageLiesBesideTheCsvFile) {
    EXPECT_EQ(HtmlReportPath("/r/check.csv"), "/r/check.html");
    EXPECT_EQ(HtmlReportPath("/r.d/check"), "/r.d/check.html");
    EXPECT_EQ(HtmlReportPath("/r/check.html"), "/r/check.html.html");
}

} // namespace
