#include "queue/FileResult.h"

namespace {

// At most this many ranges are named; a failing card can have thousands.
constexpr std::size_t RangesNamed = 10;

// The detail has one fact a line.
void AddLine(std::string& text, const std::string& line) {
    text += '\n';
    text += line;
}

std::string UnreadRangesText(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges,
                             const TMessageList& messages) {
    std::string list;
    for (std::size_t i = 0; i < ranges.size() && i < RangesNamed; ++i) {
        list += (i == 0 ? "" : ", ") +
                FillIn(messages, MsgResultUnreadRange,
                       {std::to_string(ranges[i].first), std::to_string(ranges[i].second)});
    }
    if (ranges.size() > RangesNamed) {
        list += FillIn(messages, MsgResultUnreadRangesMore, {std::to_string(ranges.size())});
    }
    return FillIn(messages, MsgResultUnreadRanges, {list});
}

std::string LossLines(const TFileResult& result, const TMessageList& messages) {
    const std::string lost = std::to_string(result.LostBytes);
    if (result.NoCopy) {
        std::string text = FillIn(messages, MsgResultUnreadNoCopy, {lost});
        if (!result.UnreadRanges.empty()) {
            AddLine(text, UnreadRangesText(result.UnreadRanges, messages));
        }
        return text;
    }
    std::string text = FillIn(messages, MsgResultSalvaged, {lost});
    if (!result.MapPath.empty()) {
        AddLine(text, FillIn(messages, MsgResultMapFile, {result.MapPath}));
    }
    return text;
}

std::string StoppedLine(const TFileResult& result, const TMessageList& messages) {
    const std::string read = std::to_string(result.ReadBytes);
    const std::string input = std::to_string(result.InputBytes);
    if (result.LostBytes > 0) {
        // Stopped in or after a salvage, which reads all over the file, not a prefix of it.
        return FillIn(messages,
                      result.PrefixCopy ? MsgResultStoppedSalvageCopy : MsgResultStoppedSalvageRead,
                      {input, read});
    }
    if (result.ReadBytes < result.InputBytes) {
        return FillIn(messages,
                      result.PrefixCopy ? MsgResultStoppedPrefixCopy : MsgResultStoppedPrefixRead,
                      {read, input});
    }
    return FillIn(messages,
                  result.PrefixCopy ? MsgResultStoppedWholeCopy : MsgResultStoppedWholeRead,
                  {read});
}

std::string OutcomeDetail(const TFileResult& result, const TMessageList& messages) {
    switch (result.Outcome) {
    case FileOutcome::Done:
        return MessageText(messages, MsgResultDone);
    case FileOutcome::Verified:
        return MessageText(messages, MsgResultVerified);
    case FileOutcome::Salvaged: {
        std::string text = LossLines(result, messages);
        if (result.Verified) {
            AddLine(text, MessageText(messages, MsgResultCopyVerified));
        }
        return text;
    }
    case FileOutcome::Failed:
        // The error's first line; the path is the row's own.
        return FillIn(messages, MsgResultFailed, {result.Error.substr(0, result.Error.find('\n'))});
    case FileOutcome::Stopped: {
        std::string text = StoppedLine(result, messages);
        if (result.LostBytes > 0) {
            AddLine(text, LossLines(result, messages));
        }
        return text;
    }
    }
    return {};
}

} // namespace

std::string FileResultDetail(const TFileResult& result, const TMessageList& messages) {
    std::string text = OutcomeDetail(result, messages);
    if (!result.RenamedCopy.empty()) {
        AddLine(text, FillIn(messages, MsgResultRenamedCopy, {result.RenamedCopy}));
    }
    return text;
}

std::string RunSummaryText(const std::vector<TFileReport>& reports, const TMessageList& messages) {
    std::string lines;
    std::string renamed;
    for (const TFileReport& report : reports) {
        // A stopped file is listed only for what it lost: the Stop was the user's own.
        if (report.Result.Outcome == FileOutcome::Failed || report.Result.LostBytes > 0) {
            lines += "\n" + report.Path;
            // Each part of the detail on a line of its own, indented under the path, so a long
            // map path is not broken in the middle of a sentence.
            std::string indented = "\n    ";
            for (const char c : FileResultDetail(report.Result, messages)) {
                indented += c;
                if (c == '\n') {
                    indented += "    ";
                }
            }
            lines += indented;
        } else if (!report.Result.RenamedCopy.empty()) {
            renamed += "\n" + report.Path + "\n    " + report.Result.RenamedCopy;
        }
    }
    std::string text =
        lines.empty() ? std::string() : MessageText(messages, MsgSummaryIncomplete) + lines;
    if (!renamed.empty()) {
        text += (text.empty() ? "" : "\n\n") + MessageText(messages, MsgSummaryRenamed) + renamed;
    }
    return text;
}
