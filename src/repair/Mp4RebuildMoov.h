#pragma once

#include "repair/Mp4RebuildTables.h"

#include <string>
#include <vector>

class TMp4RebuildReference;

// The index (moov) of a rebuilt file: the reference's, with each track's sample table replaced
// by its new one (sample entries kept as they are) and the durations of the movie, the tracks,
// their media and their edits set to what the new tables hold. Tables that count samples but
// cannot be rebuilt (sdtp, stps, sbgp, cslg) are left out. tracks: in the reference's order.
std::string RebuiltMoov(TMp4RebuildReference& reference,
                        const std::vector<TMp4RebuiltTrack>& tracks);
