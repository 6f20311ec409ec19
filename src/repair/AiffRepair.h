#pragma once

#include "repair/RepairPlan.h"
#include "repair/RepairStrategy.h"

class TFileBytes;

// AIFF and AIFF-C: the FORM and SSND sizes and COMM's frame count set to the whole sample
// frames present. Compressed AIFF-C other than A-law and mu-law is left alone: its frames are
// not of a size the header gives. A file whose sizes are right is left to the remux.
class TAiffRepair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};

// What the repair of the AIFF file writes into plan: the notes of what it does, or a refusal.
TRepairAnswer PlanAiffRepair(TFileBytes& file, TRepairPlan& plan);
