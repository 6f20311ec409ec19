#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The run-time message texts that the language files translate, entry i from key "M" + i of
// section "Messages".
using TMessageList = std::vector<std::string>;

// The entries by name. "%1", "%2", ... mark where a text takes its figures.
enum TMessage : std::size_t {
    // The placeholder "a2", shown by no window.
    MsgPlaceholder,
    // The content check's verdicts, one short sentence each.
    MsgVerdictOk,
    MsgVerdictEmpty,
    MsgVerdictUnknownFormat,
    MsgVerdictTruncatedBytes,
    MsgVerdictTruncatedFrames,
    MsgVerdictCutOff,
    MsgVerdictMissingIndex,
    MsgVerdictDecodeErrors,
    MsgVerdictDecodeErrorsNoPlace,
    MsgVerdictFormatRule,
    MsgVerdictFormatRuleNoPlace,
    MsgVerdictNoStructure,
    MsgVerdictNoStreams,
    MsgVerdictPicture,
    MsgVerdictNoPermission,
    MsgVerdictMissingFile,
    MsgVerdictFolder,
    MsgVerdictNotRegular,
    MsgVerdictReadError,
    MsgVerdictNotChecked,
    // The pieces of a verdict's detail and of the report.
    MsgAtByte,
    MsgAtTimeAndByte,
    MsgFirstError,
    MsgDecodedDuration,
    MsgFormatByName,
    MsgFormatUnknown,
    MsgCheckStopped,
    // A damaged file's class in a few words, before the arrow of a repaired row.
    MsgShortTruncated,
    MsgShortMissingIndex,
    MsgShortDecodeErrors,
    MsgShortFormatRule,
    MsgShortNoStructure,
    MsgShortNoStreams,
    MsgShortPicture,
    // Repair: the row's "before → after", what a repaired copy holds, and why a file was not
    // repaired.
    MsgRepairRow,
    MsgRepairPlayable,
    MsgRepairPlayableOfDeclared,
    MsgRepairShown,
    MsgRepairPartly,
    MsgRepairNotNeeded,
    MsgRepairUnsupported,
    MsgRepairUnreadable,
    MsgRepairSampleData,
    MsgRepairNothingUsable,
    MsgRepairNeedsReference,
    MsgRepairStillDamaged,
    MsgRepairCannotWrite,
    MsgRepairStopped,
    // What a repair did, for the detail and the report.
    MsgRepairDidSizes,
    MsgRepairDidCut,
    MsgRepairDidIndex,
    MsgRepairDidDropIndex,
    MsgRepairDidResync,
    MsgRepairDidVbrHeader,
    MsgRepairDidTrimSamples,
    MsgRepairDidRemux,
    MsgRepairDidEndMarker,
    MsgRepairDidReference,
    // The end of a repair.
    MsgRepairSummary,
    // The failed files named at the end of the line below the list, all of them or the first
    // few of a count; and "重试失败的文件" with no row to run again.
    MsgRunEndFailedFiles,
    MsgRunEndFailedFilesMore,
    MsgRetryNothing,
    // A repair that would replace a queued file.
    MsgRepairWouldReplaceQueued,
    // A copy rebuilt from a reference recording, with the reference's name; the open dialog's
    // label for the recordings a reference is chosen from.
    MsgRepairWithReference,
    MsgReferenceFilter,
    // What the repair of a fragmented MP4 dropped, and the damage between fragments it skipped:
    // bytes and seconds of media.
    MsgRepairDidDropFragments,
    MsgRepairDidSkipDamage,
    // A recording rebuilt from a reference: the chosen one does not fit, and the damaged
    // stretches skipped.
    MsgRepairReferenceUnfit,
    MsgRepairDidSkipStretches,
    MessageCount
};

// The list as the program starts it: the placeholder, then the program's own texts in Chinese.
TMessageList CreateMessageList();

// The entry with "%1", "%2", ... replaced by the figures, in one pass, so a figure that holds
// "%2" stays as it is.
std::string FillIn(const std::string& text, const std::vector<std::string>& figures);
