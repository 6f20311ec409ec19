#pragma once

#include "repair/RepairStrategy.h"

// A fragmented MP4 (an index with mvex, then pairs of moof and mdat boxes) as cameras, phones,
// screen recorders and streaming servers write it, whose last fragment was cut off or whose
// fragments a stretch of damage breaks: every whole fragment is copied as it is, one cut or
// damaged is dropped with its media data, the random-access indexes (mfra, sidx) name only
// what is kept, and mehd's duration ends where the kept fragments end.
class TMp4FragmentRepair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};
