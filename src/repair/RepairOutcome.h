#pragma once

#include "check/CheckResult.h"
#include "repair/RepairNote.h"

#include <optional>
#include <string>
#include <vector>

// What the repair of one file came to.
struct TRepairOutcome {
    enum class Kind {
        // A "[Repaired]" copy was written and checks as OK.
        Repaired,
        // A copy was written that shows or plays what is left, but checks as damaged still.
        PartlyRepaired,
        // The input checks as OK: nothing to repair, nothing written.
        NotNeeded,
        // Nothing was written; Refusal says why.
        NotRepaired,
        // Stopped before the copy was put in place; nothing written.
        Stopped
    };
    Kind Result = Kind::NotRepaired;
    TCheckResult Before;
    // The check of the copy as it was written, when a strategy wrote one.
    std::optional<TCheckResult> After;
    std::string OutputPath;
    std::vector<TRepairNote> Done;
    TRepairNote Refusal;
};
