#pragma once

#include "queue/FileQueue.h"
#include "queue/FixRunState.h"
#include "settings/OutputOptions.h"
#include "ui/EditionProfile.h"
#include "ui/UnitBasicMessage.h"

#include <string>

// The program-wide values, owned by the main window and living until exit.
struct TProgramState {
    // The executable's folder with a trailing "/".
    std::string ProgramFolder;
    int EditionIndex = 0;
    TEditionProfile EditionProfile;
    // "Default" means no skin.
    std::string SkinName = "Default";
    bool IsFirstRun = false;
    TOutputOptions OutputOptions;
    TFileQueue FileQueue;
    TFixRunState FixRun;
    TMessageList MessageList;
};
