#pragma once

#include "repair/Mp4FragmentLayout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class TFileBytes;

// The random-access indexes of a fragmented file, which point at its fragments by their place
// in the file: after a repair they must name only the fragments kept, at their new places.

// Where a kept moof of the input starts in the copy; none for a moof the copy leaves out.
using TMp4MoofPlace = std::function<std::optional<std::int64_t>(std::int64_t)>;

// mfra with each track's tfra entries cut to the fragments kept and moved to their places, and
// mfro's size set; empty when no entry is left or the box does not parse. entries gets how
// many are left.
std::string RebuiltFragmentIndex(TFileBytes& file, const TMp4Box& mfra, const TMp4MoofPlace& place,
                                 std::uint64_t& entries);

// Whether the segment index (sidx) still holds in the copy: the bytes it points at, from its
// end on, are kept as they are, one after another.
bool SegmentIndexHolds(TFileBytes& file, const TMp4Box& sidx, const TMp4FragmentLayout& layout);
