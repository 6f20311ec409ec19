#pragma once

#include "repair/RepairStrategy.h"

// An MP4, MOV or M4A file whose index (moov) is whole but whose media data is cut off, as a
// download cut short leaves a file with its index at the front: each track's sample tables
// (stsz, stco/co64, stsc, stts, ctts, stss, stps, sdtp, sbgp) are cut to the samples wholly
// present, the durations of the movie, the tracks, their media and their edits set to what is
// kept, the chunk offsets moved by what the index shrank, and the media data box's size set.
// The samples are copied as they are. A file without its index is refused: only a reference
// recording from the same device could rebuild it.
class TMp4TrimRepair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};
