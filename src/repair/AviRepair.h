#pragma once

#include "repair/RepairPlan.h"
#include "repair/RepairStrategy.h"

#include <atomic>

class TFileBytes;

// AVI: the idx1 index rebuilt by walking the movi list's chunks, key frames told by the video
// bitstream (or the file written without an index where the video's coding is not known); the
// RIFF, LIST and movi sizes and the frame counts of avih and each strh set to what is present;
// a chunk cut at the end left out. An AVI whose structure is whole, or has damaged stretches,
// is left to the remux, which drops damaged packets.
class TAviRepair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    bool MendsWholeFiles() const override { return true; }
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};

// What the repair of the AVI file writes into plan: the notes of what it does, or a refusal.
TRepairAnswer PlanAviRepair(TFileBytes& file, const std::atomic<bool>& stop, TRepairPlan& plan);
