#pragma once

#include "repair/RepairStrategy.h"

// A JPEG picture cut short: what is left of its scans gets the end marker (EOI), so that every
// viewer shows the rows that are there. A picture cut before its first scan holds no rows.
class TJpegRepair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};
