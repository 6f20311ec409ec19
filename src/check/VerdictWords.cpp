/*
 * Turns a check result into the words shown for it. Sentence picks one message by Verdict and, for
 * damage, by Why, then fills its blanks from the result's numbers. Detail gathers the first
 * error's place and message, or the reason, and for a cut file the decoded duration against the
 * declared one, joined by line breaks. Place builds its text from an error's time and byte, either
 * of which is negative when unknown. The fixed wording comes from the message list, while the
 * reason and the error message are carried over from the result as they stand.
 */
#include "check/VerdictWords.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

namespace {

using Cause = TCheckResult::Cause;

// Whole percent missing; never 0 % of a file that lacks something, nor 100 % of one that
// holds something.
std::string MissingPercent(const TTruncation& truncation) {
    // Without a declared size no share can be computed, and zero would divide by zero.
    if (truncation.Declared <= 0) {
        return "?";
    }
    const double missing = static_cast<double>(truncation.Declared - truncation.Present) /
                           static_cast<double>(truncation.Declared);
    // With 1000 declared, 998 present is 0.2 %, which rounds to 0 and is clamped to 1; 3 present
    // is 99.7 %, which rounds to 100 and is clamped to 99. More present than declared gives a
    // negative share, which also becomes 1.
    const long percent = std::clamp(std::lround(missing * 100), 1L, 99L);
    return std::to_string(percent);
}

// Where the error lies in time and in the file; empty where neither is known.
std::string Place(const TCheckError& error, const TMessageList& messages) {
    // A negative time or byte means that it is unknown.
    if (error.Seconds >= 0 && error.Byte >= 0) {
        return FillIn(messages, MsgAtTimeAndByte,
                      {ClockTime(error.Seconds), GroupedNumber(error.Byte)});
    }
    if (error.Seconds >= 0) {
        return ClockTime(error.Seconds);
    }
    if (error.Byte >= 0) {
        return FillIn(messages, MsgAtByte, {GroupedNumber(error.Byte)});
    }
    return "";
}

std::string TruncatedSentence(const TCheckResult& result, const TMessageList& messages) {
    // The unit "frames" picks the frames sentence and any other unit picks the bytes one. The
    // blanks are the percent missing, the declared amount and the present amount.
    if (const auto& truncation = result.Truncation) {
        return FillIn(messages,
                      truncation->Unit == "frames" ? MsgVerdictTruncatedFrames
                                                   : MsgVerdictTruncatedBytes,
                      {MissingPercent(*truncation), GroupedNumber(truncation->Declared),
                       GroupedNumber(truncation->Present)});
    }
    // Without a truncation, the cut is placed at the first error's byte, else at the size. An
    // unknown (negative) byte also falls back to the size.
    const std::int64_t byte = result.FirstError ? result.FirstError->Byte : result.Size;
    return FillIn(messages, MsgVerdictCutOff, {GroupedNumber(byte >= 0 ? byte : result.Size)});
}

std::string DamagedSentence(const TCheckResult& result, const TMessageList& messages) {
    switch (result.Why) {
    case Cause::Empty:
        return MessageText(messages, MsgVerdictEmpty);
    case Cause::Truncated:
        return TruncatedSentence(result, messages);
    case Cause::MissingIndex:
        return MessageText(messages, MsgVerdictMissingIndex);
    // Decode errors without a first error break out to the no-structure sentence below.
    case Cause::DecodeErrors:
        if (result.FirstError) {
            const std::string place = Place(*result.FirstError, messages);
            return place.empty() ? FillIn(messages, MsgVerdictDecodeErrorsNoPlace,
                                          {GroupedNumber(result.ErrorCount)})
                                 : FillIn(messages, MsgVerdictDecodeErrors,
                                          {GroupedNumber(result.ErrorCount), place});
        }
        break;
    case Cause::FormatRule:
        if (result.FirstError && result.FirstError->Byte >= 0) {
            return FillIn(messages, MsgVerdictFormatRule, {GroupedNumber(result.FirstError->Byte)});
        }
        return MessageText(messages, MsgVerdictFormatRuleNoPlace);
    case Cause::NoStreams:
        return MessageText(messages, MsgVerdictNoStreams);
    case Cause::Picture:
        return MessageText(messages, MsgVerdictPicture);
    // None and NoStructure, like decode errors without a place, end at the sentence after the
    // switch.
    case Cause::None:
    case Cause::NoStructure:
        break;
    }
    return MessageText(messages, MsgVerdictNoStructure);
}

std::string UnreadableSentence(const TCheckResult& result, const TMessageList& messages) {
    // SystemError holds an errno value. Zero means no system error, which is taken here as a path
    // that is not a regular file.
    switch (result.SystemError) {
    case EACCES:
    case EPERM:
        return MessageText(messages, MsgVerdictNoPermission);
    case ENOENT:
    case ENOTDIR:
        return MessageText(messages, MsgVerdictMissingFile);
    case EISDIR:
        return MessageText(messages, MsgVerdictFolder);
    case 0:
        return MessageText(messages, MsgVerdictNotRegular);
    default:
        return MessageText(messages, MsgVerdictReadError);
    }
}

std::string Sentence(const TCheckResult& result, const TMessageList& messages) {
    switch (result.Verdict) {
    case TCheckResult::Kind::Ok:
        return MessageText(messages, MsgVerdictOk);
    case TCheckResult::Kind::UnknownFormat:
        // An empty file of unknown format is called empty rather than unknown.
        return MessageText(messages,
                           result.Why == Cause::Empty ? MsgVerdictEmpty : MsgVerdictUnknownFormat);
    case TCheckResult::Kind::Unreadable:
        return UnreadableSentence(result, messages);
    case TCheckResult::Kind::Damaged:
        break;
    }
    return DamagedSentence(result, messages);
}

// What the sentence leaves out: the first error's place and the library's or the system's
// message, and for a cut file how long it plays against what it declares.
std::string Detail(const TCheckResult& result, const TMessageList& messages) {
    std::vector<std::string> lines;
    if (result.Verdict == TCheckResult::Kind::Unreadable) {
        lines.push_back(result.Reason);
    } else if (result.Verdict == TCheckResult::Kind::Damaged && result.Why != Cause::Empty) {
        if (result.FirstError) {
            const std::string place = Place(*result.FirstError, messages);
            lines.push_back(place.empty() ? result.FirstError->Message
                                          : FillIn(messages, MsgFirstError,
                                                   {place, result.FirstError->Message}));
        } else if (!result.Truncation && !result.Reason.empty()) {
            lines.push_back(result.Reason);
        }
        // A negative decoded duration means unknown, so no duration line is added.
        if (result.Why == Cause::Truncated && result.DecodedDuration >= 0) {
            lines.push_back(
                FillIn(messages, MsgDecodedDuration,
                       {ClockTime(result.DecodedDuration), ClockTime(result.Duration)}));
        }
    }
    std::string detail;
    for (const std::string& line : lines) {
        // Empty lines are skipped, so the detail never holds a blank line or a leading line break.
        if (!line.empty()) {
            detail += (detail.empty() ? "" : "\n") + line;
        }
    }
    return detail;
}

} // namespace

TVerdictWords DescribeVerdict(const TCheckResult& result, const TMessageList& messages) {
    return {Sentence(result, messages), Detail(result, messages)};
}

std::string VerdictTooltip(const TVerdictWords& words) {
    return words.Detail.empty() ? words.Sentence : words.Sentence + "\n" + words.Detail;
}

std::string FormatWords(const std::string& path, const TCheckResult& result,
                        const TMessageList& messages) {
    if (!result.Format.empty()) {
        return result.Format;
    }
    // For "/x/song.ogg" the ending is "ogg", with its case kept. For "/a.b/song" the dot lies
    // before the last slash, for "/x/.hidden" right after it, and for "a." at the end; none of
    // these counts as an ending.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot + 1 < path.size() &&
        (slash == std::string::npos || dot > slash + 1)) {
        return FillIn(messages, MsgFormatByName, {path.substr(dot + 1)});
    }
    return MessageText(messages, MsgFormatUnknown);
}
