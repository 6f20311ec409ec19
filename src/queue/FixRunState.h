#pragma once

#include <cstdint>

// The fix run's program-wide flags.
struct TFixRunState {
    // True from the start of a run to its end; Stop clears it.
    bool FixRunning = false;
    // KiB of the files already done in this run.
    std::int64_t DoneKiB = 0;
};
