#pragma once

#include "ui/UnitBasicMessage.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the fix run did with one queued file, as its row shows it.
enum class FileOutcome {
    Done,     // read through (and copied): the plain tick
    Verified, // the copy was read back from the device and matched the input
    Salvaged, // unreadable input blocks were replaced by zeros
    Failed,   // the run stopped at this file
    Stopped,  // Stop came while this file was read: the row keeps the queued icon
};

struct TFileResult {
    FileOutcome Outcome = FileOutcome::Done;
    // Bytes of the input that could not be read, written as zeros.
    std::int64_t LostBytes = 0;
    // Salvaged copies are verified too when verification is on.
    bool Verified = false;
    // Where the unreadable ranges are listed; empty when none were written.
    std::string MapPath;
    // For Failed: the error's text.
    std::string Error;
    // For Stopped: the input's first ReadBytes of its InputBytes were read, and copied when
    // PrefixCopy (the copy on disk then holds exactly those). After a salvage took over (lost
    // bytes), ReadBytes were read anywhere in the input and the copy has the input's length.
    std::int64_t ReadBytes = 0;
    std::int64_t InputBytes = 0;
    bool PrefixCopy = false;
    // The copy's path when it got a numbered name, because this run had written a file of its
    // usual name for another input; empty when it got its usual name.
    std::string RenamedCopy;
    // No copy was written ("create no files"): the input was only read through.
    bool NoCopy = false;
    // Without a copy there is no map: the unreadable ranges as (offset, length).
    std::vector<std::pair<std::int64_t, std::int64_t>> UnreadRanges;
};

// The row's tooltip: what happened, one fact a line, in the words of the message list.
std::string FileResultDetail(const TFileResult& result, const TMessageList& messages);

struct TFileReport {
    std::string Path;
    TFileResult Result;
};

// The box at the end of a run where anything was lost or failed: each such file's path, then
// its reason indented below it; then each file whose copy got a numbered name, with that
// name. Empty when everything went well under the usual names.
std::string RunSummaryText(const std::vector<TFileReport>& reports, const TMessageList& messages);
