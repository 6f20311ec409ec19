#pragma once

#include "repair/RepairStrategy.h"

// An MP4 or MOV recording that lost its index (moov), as a camera, phone or recorder that loses
// power leaves it: ftyp and media data, no moov. A healthy recording of the same device and
// settings (the one the user chose, or the queued file that fits best) gives the tracks, their
// sample entries and timing; the media data is walked sample by sample and a new index is
// written after it. The samples are copied as they are. A file no reference fits is left to
// TMp4TrimRepair, which refuses it; fragmented recordings are not taken.
class TMp4RebuildRepair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};
