#pragma once

#include "repair/Mp4RebuildWalk.h"

#include <cstdint>
#include <string>
#include <vector>

struct TMp4RebuildTrack;

// One track's new sample table and timing, from the samples the walk found and the
// reference's track.
struct TMp4RebuiltTrack {
    // stts, ctts, stss, stsz, stsc and stco or co64, as boxes one after the other.
    std::string Tables;
    std::uint64_t Samples = 0;
    std::uint64_t MediaDuration = 0;
    // The media time the track's edit starts at: the composition offsets' shift; -1 for none.
    std::int64_t EditMediaTime = -1;
    // How far past the media duration the last composition time reaches.
    std::int64_t CompositionShift = 0;
};

// shift: how far the samples move from the input to the copy. The durations repeat the
// reference's pattern (its last sample left out, which a recording cut short does not end
// with); composition offsets come from the pictures' order counts when ordersRead, else from
// the reference's pattern.
TMp4RebuiltTrack RebuildTrackTables(const TMp4RebuildTrack& reference,
                                    const std::vector<TMp4RebuiltSamples>& samples, bool ordersRead,
                                    std::int64_t shift);

// The sample durations of count samples as runs of a count and a duration.
std::vector<std::pair<std::uint64_t, std::uint32_t>>
RebuiltDurations(const std::vector<std::uint32_t>& reference, std::uint64_t count);

// Composition offsets from where each picture is shown (orders, in decode order; a new period
// of counts after an IDR picture starts TMp4RebuildPictureOrder::RestartStep higher): each is shown
// at the decode time of the place its count gives it, plus shift, which grows so no offset is below
// 0. A count the ones around it skip keeps a place, so a picture whose neighbours a cut or damage
// took keeps its time. decodeTimes has an entry for each picture.
std::vector<std::int64_t> OffsetsFromOrder(const std::vector<std::int64_t>& orders,
                                           const std::vector<std::int64_t>& decodeTimes,
                                           std::int64_t& shift);
