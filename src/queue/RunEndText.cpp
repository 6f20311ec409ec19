#include "queue/RunEndText.h"

namespace {

std::string Count(const TMessageList& messages, TMessage entry, int count) {
    return FillIn(messages, entry, {std::to_string(count)});
}

// Where the copies are, when the run wrote any that are still there.
std::string CopiesPart(const TRunTally& tally, const TMessageList& messages) {
    if (!tally.Copies) {
        return MessageText(messages, MsgRunEndNoCopies);
    }
    if (tally.Done + tally.Stopped == 0) {
        // No copy was written, or only a failed one's, which is not there.
        return {};
    }
    if (tally.OutputFolder.empty()) {
        return MessageText(messages, MsgRunEndCopiesBeside);
    }
    return FillIn(messages, MsgRunEndCopiesIn, {tally.OutputFolder});
}

} // namespace

std::string RunEndText(const TRunTally& tally, const TMessageList& messages) {
    std::string text = Count(messages, MsgRunEndDone, tally.Done);
    if (tally.Salvaged > 0) {
        text += Count(messages, MsgRunEndSalvaged, tally.Salvaged);
    }
    if (tally.Failed > 0) {
        text += Count(messages, MsgRunEndFailed, tally.Failed);
    }
    if (tally.RunFailed && tally.Failed == 0) {
        text += MessageText(messages, MsgRunEndRunFailed);
    }
    if (tally.Stopped > 0) {
        text += MessageText(messages, MsgRunEndStopped);
    }
    if (tally.NotReached > 0) {
        text += Count(messages, MsgRunEndNotReached, tally.NotReached);
    }
    return text + CopiesPart(tally, messages);
}
