#pragma once

#include "check/Mp4Boxes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class TFileBytes;

// Movie fragments as ISO/IEC 14496-12 lays them out: after an index (moov) that holds no
// samples, each moof box tells track by track how many samples follow, their durations and
// sizes and where their bytes lie, most often in the mdat box right after it.

// What every fragment of a track takes from the index: trex's default sample duration and
// size, and the time scale of the track's media.
struct TMp4TrackDefaults {
    std::uint64_t Duration = 0;
    std::uint64_t Size = 0;
    std::uint32_t TimeScale = 0;
};
using TMp4FragmentDefaults = std::map<std::uint32_t, TMp4TrackDefaults>;

// The defaults of each track that moov's mvex names; empty without mvex.
TMp4FragmentDefaults ReadFragmentDefaults(TFileBytes& file, const TMp4Box& moov);

// One track's samples in a fragment: their total duration in the media's time scale, and the
// decode time of the first one when tfdt gives it.
struct TMp4FragmentTrack {
    std::uint32_t TrackId = 0;
    std::uint64_t Duration = 0;
    std::optional<std::uint64_t> DecodeTime;
};

struct TMp4Fragment {
    TMp4Box Moof;
    // The byte ranges of the samples' runs, from start to end.
    std::vector<std::pair<std::int64_t, std::int64_t>> Data;
    std::vector<TMp4FragmentTrack> Tracks;
    // Where a track fragment header gives its data's place as an offset from the file's start
    // (8 bytes): such offsets move with the fragment.
    std::vector<std::int64_t> AbsoluteOffsets;
};

// The fragment that the moof box describes; none when its boxes do not parse, it names a
// track the index does not extend, or a run counts more samples than its box holds.
std::optional<TMp4Fragment> ReadMp4Fragment(TFileBytes& file, const TMp4Box& moof,
                                            const TMp4FragmentDefaults& defaults);
