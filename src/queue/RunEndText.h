#pragma once

#include "ui/UnitBasicMessage.h"

#include <string>

// What a fix run did with the rows it was given, as the line below the list says it.
struct TRunTally {
    int Done = 0;     // finished (the tick, verified or salvaged)
    int Salvaged = 0; // of those, with unreadable bytes written as zeros
    int Failed = 0;
    int Stopped = 0;    // the row Stop came in
    int NotReached = 0; // rows after a Stop or a failure that ended the run
    // The run ended with an error that no row shows (a file that could not be measured).
    bool RunFailed = false;
    bool Copies = false;
    // Where the copies went when the options named a folder; empty: beside each input.
    std::string OutputFolder;
};

// "17 个文件完成，1 个失败，副本在 /path/out" and the like, in the words of the message list:
// only what happened.
std::string RunEndText(const TRunTally& tally, const TMessageList& messages);
