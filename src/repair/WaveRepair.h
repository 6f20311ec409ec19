#pragma once

#include "repair/RepairPlan.h"
#include "repair/RepairStrategy.h"

class TFileBytes;

// WAV (RIFF, RF64, BW64): the RIFF and data sizes set to what is present, the samples cut at
// the last whole sample frame, RF64 with its ds64 chunk where the data passes 4 GiB. A WAV
// whose first bytes are lost is rebuilt when its fmt chunk is still there. A WAV whose sizes are
// right is left to the remux: its damage is in the samples.
class TWaveRepair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    bool MendsWholeFiles() const override { return true; }
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};

// What the repair of the WAV file writes into plan: the notes of what it does, or a refusal.
TRepairAnswer PlanWaveRepair(TFileBytes& file, TRepairPlan& plan);
