#pragma once

#include "repair/Mp4Fragments.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TFileBytes;

// A fragmented MP4's top-level boxes in order, each with what its repair does with it: the
// fragments whose samples all lie in whole media data boxes are kept, a fragment cut off or
// damaged is dropped with its media data, and the random-access indexes (mfra, sidx) are
// judged apart, as they point at the fragments.
struct TMp4FragmentPart {
    enum class Role {
        Kept,
        Dropped,
        // A stretch where no box parses, up to the next moof that does or the file's end.
        Unreadable,
        Index
    };
    Role What = Role::Kept;
    // For a stretch, its bytes and a type of 0.
    TMp4Box Box;
    // For a moof that parses.
    std::optional<TMp4Fragment> Fragment;
};

struct TMp4FragmentLayout {
    std::vector<TMp4FragmentPart> Parts;
    // The first part that belongs to the dropped end of the file, or Parts.size().
    std::size_t TailStart = 0;
    bool Stopped = false;

    // Whether the file has fragments at all, and whether any of its bytes are dropped.
    bool Fragmented() const;
    bool DropsBytes() const;
};

// Walks the file's top-level boxes, past a stretch where none parses to the next moof that
// does, and sorts them. progress gets the bytes walked; stop ends the walk early.
TMp4FragmentLayout ReadMp4FragmentLayout(TFileBytes& file, const TMp4FragmentDefaults& defaults,
                                         const std::atomic<bool>& stop,
                                         const std::function<void(std::int64_t)>& progress);
