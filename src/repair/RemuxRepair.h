#pragma once

#include "repair/RepairStrategy.h"

// Any container FFmpeg both reads and writes (Matroska, WebM, MPEG-TS, FLV, Ogg, FLAC and the
// rest), written again by its own muxer with the streams copied: packets the demuxer flags as
// corrupt or that their decoder rejects are dropped, timestamps that are missing or go back are
// made to follow on, and the muxer writes the sizes, end pages and indexes (Cues) anew. The
// last strategy asked: it takes every file FFmpeg knows by its content.
class TRemuxRepair final : public TRepairStrategy {
public:
    bool Takes(const TRepairInput& input) const override;
    TRepairAnswer Repair(const TRepairInput& input, int out) override;
};
