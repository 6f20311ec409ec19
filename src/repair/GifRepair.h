#pragma once

#include "repair/RepairStrategy.h"

// A GIF file cut short: the image its end falls in gets its data closed after its last whole
// sub-block, and the file its trailer, so that what is left shows.
class TGifRepair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};
