#pragma once

#include "repair/RepairStrategy.h"

#include <string>

// One strategy run on a file by itself, outside the engine, its copy read back: for the exact
// bytes of a repair whatever the content check says of the input. before is the check's verdict
// the strategy is given, references the recordings it may take what the file lost from.
struct StrategyRun {
    bool Taken = false;
    TRepairAnswer Answer;
    std::string Written;
};

StrategyRun RunStrategy(TRepairStrategy& strategy, const std::string& path,
                        const std::string& scratch, const TCheckResult& before = {},
                        const TRepairReferences& references = {});
