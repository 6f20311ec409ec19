#pragma once

#include "repair/RepairStrategy.h"

// MP3 (MPEG audio) files: the frames re-synchronised, with junk between them, a last frame cut
// by the end and frames failing their CRC left out; the VBR header (Xing, Info or VBRI) given
// the true frame and byte counts and table of contents; ID3v2, APE and ID3v1 tags kept.
class TMp3Repair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};
