/*
 * Chooses the drop message by which counts are positive and fills in their numbers; when neither
 * is positive the text is empty.
 */
#include "queue/DropText.h"

std::string DropText(int unsupported, int alreadyQueued, const TMessageList& messages) {
    const std::string first = std::to_string(unsupported);
    const std::string second = std::to_string(alreadyQueued);
    // For example 2 unsupported and 3 queued gives the combined message filled with "2" and "3".
    if (unsupported > 0 && alreadyQueued > 0) {
        return FillIn(messages, MsgDropUnsupportedAndQueued, {first, second});
    }
    if (unsupported > 0) {
        return FillIn(messages, MsgDropUnsupported, {first});
    }
    if (alreadyQueued > 0) {
        return FillIn(messages, MsgDropQueued, {second});
    }
    return {};
}
