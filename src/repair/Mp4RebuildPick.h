#pragma once

#include "check/Mp4Boxes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TFileBytes;
class TMp4RebuildReference;

// An MP4 or MOV that lost its index: its major brand and where its media data lies.
struct TMp4DamagedLayout {
    // ftyp's major brand; 0 without ftyp.
    std::uint32_t Brand = 0;
    // The first media data box, and where its data ends: its declared end where that lies in
    // the file, else the file's end (a camera that lost power leaves a size of 0 or one it
    // never corrected).
    TMp4Box MediaData;
    std::int64_t DataEnd = 0;
    // Whether DataEnd is the declared end, where the last sample ends whole.
    bool Declared = false;
};

// None when the file holds an index (moov or fragments) or no media data box.
std::optional<TMp4DamagedLayout> ReadDamagedLayout(TFileBytes& file);

// How well the reference fits the damaged file, more being better; negative when it does not
// fit: another brand, a track it cannot walk, the first megabytes of the media data not read as
// its samples, or their first pictures not decoding with its configuration.
std::int64_t ReferenceFit(TFileBytes& damaged, const TMp4DamagedLayout& layout,
                          const TMp4RebuildReference& reference, const std::atomic<bool>& stop);

// The candidate that fits best; null when none does.
std::unique_ptr<TMp4RebuildReference> PickReference(TFileBytes& damaged,
                                                    const TMp4DamagedLayout& layout,
                                                    const std::vector<std::string>& candidates,
                                                    const std::atomic<bool>& stop);
