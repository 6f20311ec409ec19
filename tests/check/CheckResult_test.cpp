/*
 * Pins down the text a check result becomes. VerdictText builds the list's sentence from the
 * verdict kind, error count, first error place, and any truncation or reason. FirstErrorText gives
 * only the place-and-message or truncation part. ClockTime and GroupedNumber format the time and
 * byte figures inside those sentences, and VerdictRank orders the kinds for sorting.
 */
#include "check/CheckResult.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Sets only the fields that a counted-error verdict uses, with a fixed decoder message, so that
// only the figures differ between the expected sentences below.
TCheckResult Damaged(std::int64_t errors, double seconds, std::int64_t byte) {
    TCheckResult result;
    result.Verdict = TCheckResult::Kind::Damaged;
    result.ErrorCount = errors;
    result.FirstError = TCheckError{seconds, byte, "h264: error while decoding MB 3 4"};
    return result;
}

TEST(VerdictText, NamesEachKindAsTheListShowsIt) {
    TCheckResult ok;
    EXPECT_EQ(VerdictText(ok), "OK");

    // 751.9 s shows as 00:12:31 because the fraction is cut, not rounded up. The byte offset is
    // grouped by thousands.
    EXPECT_EQ(VerdictText(Damaged(3, 751.9, 48'213'504)),
              "damaged: 3 errors, first at 00:12:31 (byte 48,213,504): h264: error while "
              "decoding MB 3 4");
    // A single error takes the singular word, and 3725 s is 1 h, 2 min and 5 s.
    EXPECT_EQ(VerdictText(Damaged(1, 3725, 0)),
              "damaged: 1 error, first at 01:02:05 (byte 0): h264: error while decoding MB 3 4");
    // A negative time gives dashes, and a negative byte drops the whole "(byte …)" part rather
    // than printing -1.
    EXPECT_EQ(VerdictText(Damaged(1234, -1, -1)),
              "damaged: 1,234 errors, first at --:--:--: h264: error while decoding MB 3 4");

    TCheckResult truncated;
    truncated.Verdict = TCheckResult::Kind::Damaged;
    truncated.Truncation = TTruncation{"bytes", 1'048'576, 629'145};
    EXPECT_EQ(VerdictText(truncated),
              "damaged: truncated: header declares 1,048,576 bytes, file holds 629,145 bytes");
    truncated.Truncation = TTruncation{"frames", 116, 70};
    EXPECT_EQ(VerdictText(truncated),
              "damaged: truncated: header declares 116 frames, file holds 70 frames");

    TCheckResult unopened;
    unopened.Verdict = TCheckResult::Kind::Damaged;
    unopened.Reason = "moov atom not found";
    EXPECT_EQ(VerdictText(unopened), "damaged: moov atom not found");

    TCheckResult unknown;
    unknown.Verdict = TCheckResult::Kind::UnknownFormat;
    EXPECT_EQ(VerdictText(unknown), "unknown format");

    TCheckResult unreadable;
    unreadable.Verdict = TCheckResult::Kind::Unreadable;
    unreadable.Reason = "Input/output error";
    EXPECT_EQ(VerdictText(unreadable), "unreadable: Input/output error");
}

TEST(VerdictText, FirstErrorIsThePlaceAndMessageOrTheTruncation) {
    EXPECT_EQ(FirstErrorText(Damaged(2, 61, 1000)),
              "first at 00:01:01 (byte 1,000): h264: error while decoding MB 3 4");
    TCheckResult truncated;
    truncated.Verdict = TCheckResult::Kind::Damaged;
    truncated.Truncation = TTruncation{"bytes", 10, 6};
    EXPECT_EQ(FirstErrorText(truncated), "truncated: header declares 10 bytes, file holds 6 bytes");
    // A default result has no first error and no truncation, so the text is empty.
    EXPECT_EQ(FirstErrorText(TCheckResult{}), "");
}

TEST(ClockTime, ShowsHoursMinutesAndSecondsOrDashesForATimeThatIsNoTime) {
    EXPECT_EQ(ClockTime(0), "00:00:00");
    // Seconds are cut, so 3599.99 stays under the hour.
    EXPECT_EQ(ClockTime(3599.99), "00:59:59");
    // Hours are neither wrapped at 24 nor held to two digits.
    EXPECT_EQ(ClockTime(360000), "100:00:00");
    // Negative, NaN, infinite and overlarge values such as 2^63 all count as no time.
    for (const double none : {-1.0, -0.5, std::nan(""), HUGE_VAL, 0x1p63, 1e300}) {
        EXPECT_EQ(ClockTime(none), "--:--:--") << none;
    }
}

TEST(GroupedNumber, GroupsByThousands) {
    EXPECT_EQ(GroupedNumber(0), "0");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(GroupedNumber(1000), "1,000");
    EXPECT_EQ(GroupedNumber(123456789), "123,456,789");
    // The sign goes before the first group.
    EXPECT_EQ(GroupedNumber(-1234567), "-1,234,567");
}

TEST(VerdictRank, PutsDamagedFilesFirstAndSoundOnesLast) {
    using Kind = TCheckResult::Kind;
    EXPECT_LT(VerdictRank(Kind::Damaged), VerdictRank(Kind::Unreadable));
    EXPECT_LT(VerdictRank(Kind::Unreadable), VerdictRank(Kind::UnknownFormat));
    EXPECT_LT(VerdictRank(Kind::UnknownFormat), VerdictRank(Kind::Ok));
}

} // namespace
