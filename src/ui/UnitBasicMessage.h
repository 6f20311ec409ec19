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
    // The throughput and time left on the activity panel: the rate, then the time.
    MsgTimeLeft,
    // The desktop's notice at the end of a fix run: its heading, then its body.
    MsgNoticeFinished,
    MsgNoticeOneFileDone,
    MsgNoticeFilesDone,
    MsgNoticeStopped,
    MsgNoticeStoppedBody,
    MsgNoticeFailed,
    // The line below the list after a fix run: the count done, then each further part with its
    // separator in front.
    MsgRunEndDone,
    MsgRunEndSalvaged,
    MsgRunEndFailed,
    MsgRunEndRunFailed,
    MsgRunEndStopped,
    MsgRunEndNotReached,
    MsgRunEndNoCopies,
    MsgRunEndCopiesBeside,
    MsgRunEndCopiesIn,
    // What a drop passed over, in the line below the list.
    MsgDropUnsupported,
    MsgDropQueued,
    MsgDropUnsupportedAndQueued,
    // A fix run's row tooltip, one fact a line.
    MsgResultDone,
    MsgResultVerified,
    MsgResultCopyVerified,
    MsgResultFailed,
    MsgResultSalvaged,
    MsgResultMapFile,
    MsgResultUnreadNoCopy,
    MsgResultUnreadRanges,
    MsgResultUnreadRange,
    MsgResultUnreadRangesMore,
    MsgResultStoppedSalvageCopy,
    MsgResultStoppedSalvageRead,
    MsgResultStoppedPrefixCopy,
    MsgResultStoppedPrefixRead,
    MsgResultStoppedWholeCopy,
    MsgResultStoppedWholeRead,
    MsgResultRenamedCopy,
    // The box at the end of a fix run that lost or failed anything.
    MsgSummaryIncomplete,
    MsgSummaryRenamed,
    // The check's report: the column headings, the page's title and its count.
    MsgReportPath,
    MsgReportSize,
    MsgReportFormat,
    MsgReportDuration,
    MsgReportDecodedDuration,
    MsgReportVerdict,
    MsgReportDetail,
    MsgReportErrorCount,
    MsgReportFirstError,
    MsgReportTitle,
    MsgReportCounts,
    // Saving the report: the dialog's title, the question before replacing files and its lines.
    MsgSaveReportTitle,
    MsgSaveReportReplace,
    MsgSaveReportReplacesFile,
    MsgSaveReportNewFile,
    // The activity panel's title during a check and during a repair.
    MsgCheckTitle,
    MsgRepairTitle,
    // A link or folder that no program on the desktop opens.
    MsgNothingOpens,
    // A page of the more-software window whose file cannot be read, before the system's reason.
    MsgMorePageMissing,
    MessageCount
};

// The list as the program starts it: the placeholder, then the program's own texts in Chinese.
TMessageList CreateMessageList();

// The entry with "%1", "%2", ... replaced by the figures, in one pass, so a figure that holds
// "%2" stays as it is.
std::string FillIn(const std::string& text, const std::vector<std::string>& figures);

// The entry as the list has it now; the built-in text while the list is not made yet (the
// more-software window fills its pages before the list is made).
std::string MessageText(const TMessageList& messages, TMessage entry);
// The entry with its figures filled in.
std::string FillIn(const TMessageList& messages, TMessage entry,
                   const std::vector<std::string>& figures);
