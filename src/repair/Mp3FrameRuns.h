#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TFileBytes;

// The frames of an MP3 stream a repair keeps: each confirmed by a frame of the same stream
// right after it (or by the end of the audio), whole, and with a CRC that holds where there is
// one. Junk between them, frames cut by the end and frames failing their CRC are left out.
struct TMp3FrameRuns {
    // Runs of the input, each a row of whole frames.
    struct Run {
        std::int64_t Offset = 0;
        std::int64_t Length = 0;
    };
    std::vector<Run> Runs;
    std::int64_t Frames = 0;
    std::int64_t Bytes = 0;
    // Bytes between frames, or after the last, that belong to no frame.
    std::int64_t JunkBytes = 0;
    // Frames cut by the end of the audio or failing their CRC.
    std::int64_t DroppedFrames = 0;
};

// The frames from start to end that belong to the stream whose frame header is first: the same
// MPEG version, layer, CRC protection, sample rate and channel count.
TMp3FrameRuns KeptMp3Frames(TFileBytes& file, const unsigned char* first, std::int64_t start,
                            std::int64_t end, const std::atomic<bool>& stop,
                            const std::function<void(std::int64_t)>& progress);

// Where the frames numbered in indexes (ascending, counted from 0 over the kept frames) start
// once the runs are written one after the other from 0; a number past the last frame gives the
// runs' total length.
std::vector<std::int64_t> KeptFrameOffsets(TFileBytes& file, const TMp3FrameRuns& runs,
                                           const std::vector<std::int64_t>& indexes);
