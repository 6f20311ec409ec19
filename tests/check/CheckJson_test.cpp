/*
 * Tests the one-line JSON form of a checked file's row. Each verdict written by CheckJsonLine is
 * read back by ReportRowOfJson field for field. A path that is not valid UTF-8 is written with
 * replacement marks plus a base64 copy of its bytes. Lines lacking a path or a known verdict, or
 * not a whole object, give no row.
 */
#include "check/CheckJson.h"

#include <gtest/gtest.h>

namespace {

using Kind = TCheckResult::Kind;

// Fills every optional part so one round trip checks each field; the path holds bytes that are not
// valid UTF-8, which forces the base64 copy.
TReportRow Damaged() {
    TReportRow row;
    row.Path = "/music/caf\xE9/\xB2\xE2 \xFF.mp3";
    row.Result.Verdict = Kind::Damaged;
    row.Result.Size = 9'007'199'254'740'000; // near the largest whole number a double keeps
    row.Result.Format = "mp3";
    row.Result.Duration = 123.25;
    row.Result.ErrorCount = 7;
    row.Result.FirstError = TCheckError{12.5, 48'213'504, "invalid frame header"};
    row.Result.Truncation = TTruncation{"bytes", 65'200, 39'102};
    return row;
}

// Compares field by field; the ASSERT on has_value ends the test before an optional present on one
// side only is dereferenced.
void ExpectSame(const TReportRow& a, const TReportRow& b) {
    EXPECT_EQ(a.Path, b.Path);
    EXPECT_EQ(a.Result.Verdict, b.Result.Verdict);
    EXPECT_EQ(a.Result.Size, b.Result.Size);
    EXPECT_EQ(a.Result.Format, b.Result.Format);
    EXPECT_EQ(a.Result.Duration, b.Result.Duration);
    EXPECT_EQ(a.Result.ErrorCount, b.Result.ErrorCount);
    ASSERT_EQ(a.Result.FirstError.has_value(), b.Result.FirstError.has_value());
    if (a.Result.FirstError) {
        EXPECT_EQ(a.Result.FirstError->Seconds, b.Result.FirstError->Seconds);
        EXPECT_EQ(a.Result.FirstError->Byte, b.Result.FirstError->Byte);
        EXPECT_EQ(a.Result.FirstError->Message, b.Result.FirstError->Message);
    }
    ASSERT_EQ(a.Result.Truncation.has_value(), b.Result.Truncation.has_value());
    if (a.Result.Truncation) {
        EXPECT_EQ(a.Result.Truncation->Declared, b.Result.Truncation->Declared);
        EXPECT_EQ(a.Result.Truncation->Present, b.Result.Truncation->Present);
        EXPECT_EQ(a.Result.Truncation->Unit, b.Result.Truncation->Unit);
    }
    EXPECT_EQ(a.Result.Reason, b.Result.Reason);
}

TEST(CheckJson, EveryVerdictComesBackAsItWentOutOnOneLine) {
    TReportRow unreadable;
    unreadable.Path = "plain.jpg";
    unreadable.Result.Verdict = Kind::Unreadable;
    unreadable.Result.Reason = "Permission denied";
    TReportRow unknown;
    unknown.Path = "notes.dat";
    unknown.Result.Verdict = Kind::UnknownFormat;
    // The last row carries a default-built result with no optional parts, the sparsest case.
    for (const TReportRow& row : {Damaged(), unreadable, unknown, TReportRow{"ok.mp3", {}}}) {
        const QByteArray line = CheckJsonLine(row);
        // One row per line, so a stream of rows can be split on line feeds.
        EXPECT_FALSE(line.contains('\n'));
        const std::optional<TReportRow> back = ReportRowOfJson(line);
        ASSERT_TRUE(back) << line.toStdString();
        ExpectSame(*back, row);
    }
}

TEST(CheckJson, ANameThatIsNotUtf8ShowsWithMarksAndKeepsItsBytes) {
    const QByteArray line = CheckJsonLine(Damaged());
    // The replacement mark, bytes EF BF BD, stands where the first byte that is not UTF-8 was.
    EXPECT_TRUE(line.contains("\"path\":\"/music/caf\xEF\xBF\xBD/")) << line.toStdString();
    EXPECT_TRUE(line.contains("\"path_base64\":")) << line.toStdString();
    // A path that is valid UTF-8 gets no base64 copy.
    EXPECT_FALSE(CheckJsonLine({"/music/café.mp3", {}}).contains("path_base64"));
}

TEST(CheckJson, LinesThatAreNoCheckedFileAreRefused) {
    // Cases: empty input, an array, no verdict, an unknown verdict, no path, and an object never
    // closed.
    for (const char* line :
         {"", "[]", "{\"path\":\"a.mp3\"}", "{\"path\":\"a.mp3\",\"verdict\":\"great\"}",
          "{\"verdict\":\"ok\"}", "{\"path\":\"a.mp3\",\"verdict\":\"ok\""}) {
        EXPECT_FALSE(ReportRowOfJson(line)) << line;
    }
}

} // namespace
