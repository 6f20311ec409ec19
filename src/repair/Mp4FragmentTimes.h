#pragma once

#include "repair/Mp4FragmentLayout.h"

#include <cstdint>

// How much media a fragmented file's repair drops and keeps, by the durations of the
// fragments' samples and the decode times (tfdt) they start at: a fragment lost in the middle
// leaves a gap between the decode times around it.
struct TMp4FragmentTimes {
    // Seconds of the longest track in the fragments dropped at the end, and in those dropped
    // or skipped before; fragments whose moof is lost count only where decode times show them.
    double TailSeconds = 0;
    double BetweenSeconds = 0;
    // Where the kept fragments end, in the movie's time scale, as mehd gives it.
    std::uint64_t KeptDuration = 0;
};

TMp4FragmentTimes MeasureFragmentTimes(const TMp4FragmentLayout& layout,
                                       const TMp4FragmentDefaults& defaults,
                                       std::uint32_t movieScale);
