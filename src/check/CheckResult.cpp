/*
 * Turns a check result into the texts that show it and a rank for sorting by verdict. Both the
 * verdict text and the first-error text put a truncation's figures before a decoding error, and
 * fall back to the result's reason only when neither is set. GroupedNumber and ClockTime do the
 * number and time formatting for both. ErrorAtByte builds an error that has no stream time, so its
 * place shows as "--:--:--".
 */
#include "check/CheckResult.h"

#include <cmath>
#include <cstdio>
#include <utility>

std::string GroupedNumber(std::int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that starts a group of three counted from the right: for
        // 48213504 (8 digits), commas go before i = 2 and i = 5, giving "48,213,504".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string ClockTime(double seconds) {
    // A damaged file's time stamps can be anything; one past the range of a whole number of
    // seconds is as unknown as none.
    constexpr double Beyond = 0x1p63;
    // Written as a negated range so that NaN fails it too, along with the negative "no time"
    // value.
    if (!(seconds >= 0 && seconds < Beyond)) {
        return "--:--:--";
    }
    const auto whole = static_cast<long long>(seconds);
    char text[32];
    // Hours do not wrap past 99; for example, 4351.7 seconds gives "01:12:31".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    return text;
}

namespace {

std::string TruncationText(const TTruncation& truncation) {
    return "truncated: header declares " + GroupedNumber(truncation.Declared) + " " +
           truncation.Unit + ", file holds " + GroupedNumber(truncation.Present) + " " +
           truncation.Unit;
}

std::string ErrorPlaceText(const TCheckError& error) {
    std::string text = "first at " + ClockTime(error.Seconds);
    // A negative byte means the position is unknown, and the bracket is left out.
    if (error.Byte >= 0) {
        text += " (byte " + GroupedNumber(error.Byte) + ")";
    }
    return text + ": " + error.Message;
}

} // namespace

std::string FirstErrorText(const TCheckResult& result) {
    if (result.Truncation) {
        return TruncationText(*result.Truncation);
    }
    if (result.FirstError) {
        return ErrorPlaceText(*result.FirstError);
    }
    // Without a truncation or a first error, only a damaged file has a reason worth showing here;
    // other verdicts give an empty text.
    return result.Verdict == TCheckResult::Kind::Damaged ? result.Reason : std::string();
}

std::string VerdictText(const TCheckResult& result) {
    switch (result.Verdict) {
    case TCheckResult::Kind::Ok:
        return "OK";
    case TCheckResult::Kind::UnknownFormat:
        return "unknown format";
    case TCheckResult::Kind::Unreadable:
        return "unreadable: " + result.Reason;
    case TCheckResult::Kind::Damaged:
        break;
    }
    if (result.Truncation) {
        return "damaged: " + TruncationText(*result.Truncation);
    }
    if (result.FirstError) {
        const std::int64_t count = result.ErrorCount;
        // Exactly one error takes the singular word.
        return "damaged: " + GroupedNumber(count) + (count == 1 ? " error, " : " errors, ") +
               ErrorPlaceText(*result.FirstError);
    }
    return "damaged: " + result.Reason;
}

int VerdictRank(TCheckResult::Kind kind) {
    switch (kind) {
    case TCheckResult::Kind::Damaged:
        return 0;
    case TCheckResult::Kind::Unreadable:
        return 1;
    case TCheckResult::Kind::UnknownFormat:
        return 2;
    case TCheckResult::Kind::Ok:
        return 3;
    }
    // Reached only for a value outside the enumerators.
    return 4;
}

TCheckError ErrorAtByte(std::int64_t byte, std::string message) {
    return {-1, byte, std::move(message)};
}
