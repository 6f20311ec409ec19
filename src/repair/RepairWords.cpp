/*
 * Builds the row sentence and the detail text for one repair outcome from the message list.
 * DescribeRepair joins the input's short damage class (Before) and the result's words (After)
 * through MsgRepairRow, or shows the result alone when nothing was known of the file before.
 * Detail gathers the repair's notes, the copy's check sentence, the input's check detail and the
 * output path, each on its own line. RepairRowKind picks the class whose icon the row takes, and
 * NoteText fills in both notes and refusals.
 */
#include "repair/RepairWords.h"

#include <cmath>

namespace {

using Cause = TCheckResult::Cause;
using Kind = TRepairOutcome::Kind;

// The damaged file's class in a few words; other verdicts as the check words them.
std::string Before(const TCheckResult& before, const TMessageList& messages) {
    // Only a damaged verdict with a named cause gets the short wording; the Empty and None causes,
    // and every other verdict, fall through to the check's full sentence.
    if (before.Verdict == TCheckResult::Kind::Damaged) {
        switch (before.Why) {
        case Cause::Truncated:
            return MessageText(messages, MsgShortTruncated);
        case Cause::MissingIndex:
            return MessageText(messages, MsgShortMissingIndex);
        case Cause::DecodeErrors:
            return MessageText(messages, MsgShortDecodeErrors);
        case Cause::FormatRule:
            return MessageText(messages, MsgShortFormatRule);
        case Cause::NoStructure:
            return MessageText(messages, MsgShortNoStructure);
        case Cause::NoStreams:
            return MessageText(messages, MsgShortNoStreams);
        case Cause::Picture:
            return MessageText(messages, MsgShortPicture);
        case Cause::Empty:
        case Cause::None:
            break;
        }
    }
    return DescribeVerdict(before, messages).Sentence;
}

// What the repaired copy plays, against what the damaged file declared where that was more.
std::string Repaired(const TRepairOutcome& outcome, const TMessageList& messages) {
    // After is dereferenced unchecked; this is reached only through After() for a Repaired
    // outcome.
    const TCheckResult& after = *outcome.After;
    // A negative duration means unknown, so the decoded duration wins and the copy's declared one
    // is the fallback.
    const double plays = after.DecodedDuration >= 0 ? after.DecodedDuration : after.Duration;
    // Neither duration is known: a message with no time in it.
    if (plays < 0) {
        return MessageText(messages, MsgRepairShown);
    }
    const double declared = outcome.Before.Duration;
    // Compared in whole seconds: declared 842.4 against plays 751.6 gives 842 > 752, so both times
    // are shown, while 751.4 against 751.6 gives 751 and 752 and only the playable time.
    if (std::lround(declared) > std::lround(plays)) {
        return FillIn(MessageText(messages, MsgRepairPlayableOfDeclared),
                      {ClockTime(plays), ClockTime(declared)});
    }
    return FillIn(MessageText(messages, MsgRepairPlayable), {ClockTime(plays)});
}

// The copy's words, with the reference recording it was rebuilt from where it was.
std::string RepairedWithReference(const TRepairOutcome& outcome, const TMessageList& messages) {
    const std::string plays = Repaired(outcome, messages);
    // The first reference note that carries a figure is used, and its first figure is named as the
    // reference.
    for (const TRepairNote& note : outcome.Done) {
        if (note.Message == MsgRepairDidReference && !note.Figures.empty()) {
            return FillIn(MessageText(messages, MsgRepairWithReference), {plays, note.Figures[0]});
        }
    }
    return plays;
}

std::string After(const TRepairOutcome& outcome, const TMessageList& messages) {
    // NotRepaired and Stopped have no words of their own; the refusal note speaks for them.
    switch (outcome.Result) {
    case Kind::Repaired:
        return RepairedWithReference(outcome, messages);
    case Kind::PartlyRepaired:
        return MessageText(messages, MsgRepairPartly);
    case Kind::NotNeeded:
        return MessageText(messages, MsgRepairNotNeeded);
    case Kind::NotRepaired:
    case Kind::Stopped:
        break;
    }
    return NoteText(outcome.Refusal, messages);
}

std::string Detail(const TRepairOutcome& outcome, const TMessageList& messages) {
    std::string detail;
    // Skips empty texts and puts newlines only between parts, so a missing part leaves no blank
    // line.
    const auto line = [&detail](const std::string& text) {
        if (!text.empty()) {
            detail += (detail.empty() ? "" : "\n") + text;
        }
    };
    for (const TRepairNote& note : outcome.Done) {
        line(NoteText(note, messages));
    }
    // A full repair's sentence already says what the copy plays, so the copy's check sentence is
    // added only for other results that have an after-check.
    if (outcome.After && outcome.Result != Kind::Repaired) {
        line(DescribeVerdict(*outcome.After, messages).Sentence);
    }
    // The input's check detail always follows what the repair did.
    line(DescribeVerdict(outcome.Before, messages).Detail);
    if (!outcome.OutputPath.empty()) {
        line(outcome.OutputPath);
    }
    return detail;
}

} // namespace

std::string NoteText(const TRepairNote& note, const TMessageList& messages) {
    return FillIn(MessageText(messages, note.Message), note.Figures);
}

TVerdictWords DescribeRepair(const TRepairOutcome& outcome, const TMessageList& messages) {
    const std::string after = After(outcome, messages);
    // Nothing was known of the file before: no arrow.
    const bool beforeKnown = outcome.Result != Kind::NotNeeded && outcome.Result != Kind::Stopped &&
                             outcome.Refusal.Message != MsgRepairWouldReplaceQueued;
    const std::string sentence = beforeKnown ? FillIn(MessageText(messages, MsgRepairRow),
                                                      {Before(outcome.Before, messages), after})
                                             : after;
    return {sentence, Detail(outcome, messages)};
}

TCheckResult::Kind RepairRowKind(const TRepairOutcome& outcome) {
    switch (outcome.Result) {
    case Kind::Repaired:
    case Kind::NotNeeded:
        return TCheckResult::Kind::Ok;
    case Kind::PartlyRepaired:
        return TCheckResult::Kind::Damaged;
    case Kind::NotRepaired:
    case Kind::Stopped:
        break;
    }
    // A copy refused because it would replace a queued input shows as Unreadable; any other
    // refusal keeps the input's own verdict.
    return outcome.Refusal.Message == MsgRepairWouldReplaceQueued ? TCheckResult::Kind::Unreadable
                                                                  : outcome.Before.Verdict;
}
