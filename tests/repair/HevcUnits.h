#pragma once

#include <string>
#include <vector>

// HEVC parameter sets, slice segment headers and hvcC records written bit by bit, for the
// syntax that no encoder at hand writes: several parameter sets, extra header bits, colour
// planes coded apart, BLA and leading pictures where a test wants them.

struct THevcSequenceSet {
    unsigned Id = 0;
    // log2_max_pic_order_cnt_lsb.
    int OrderBits = 8;
    bool SeparateColourPlanes = false;
    bool ConformanceWindow = false;
    // sps_max_sub_layers_minus1, and whether those sub-layers give a profile and a level.
    int SubLayers = 0;
    bool SubLayerProfiles = false;
    bool SubLayerLevels = false;
};

struct THevcPictureSet {
    unsigned Id = 0;
    unsigned SequenceId = 0;
    bool OutputFlag = false;
    int ExtraBits = 0;
};

struct THevcSlice {
    unsigned Type = 1;
    unsigned TemporalId = 0;
    unsigned Lsb = 0;
    bool First = true;
};

// NAL units, header on, with emulation prevention bytes where the payload needs them.
std::string HevcSequenceNal(const THevcSequenceSet& sequence);
std::string HevcPictureNal(const THevcPictureSet& picture);
// A slice segment that refers to picture (whose sequence set is sequence), with a few bytes of
// slice data after its header.
std::string HevcSliceNal(const THevcSlice& slice, const THevcPictureSet& picture,
                         const THevcSequenceSet& sequence);
// An hvcC record (4-byte NAL unit lengths) with an array for each of the NAL units.
std::string HevcRecord(const std::vector<std::string>& units);
