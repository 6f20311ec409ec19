#pragma once

#include "check/Mp4Boxes.h"

#include <cstdint>
#include <string>

class TFileBytes;

// One track's sample table cut to the samples wholly in the file, box by box, as ISO/IEC
// 14496-12 lays the tables out. Each function reads a box of the input and gives the new box,
// header included.

// What is left of a track: the samples, in decode order, up to the first one the file does not
// hold whole.
struct TMp4TrackCut {
    std::uint64_t Samples = 0;
    std::uint64_t Kept = 0;
    // The chunks that hold the kept samples, the last of them perhaps in part.
    std::uint64_t KeptChunks = 0;
    std::uint64_t LastChunkSamples = 0;
    bool LastChunkPartial = false;
    // Where the kept samples' bytes end.
    std::int64_t DataEnd = 0;
};

// The samples of the table in stbl that lie whole before limit.
TMp4TrackCut FindTrackCut(TFileBytes& file, const TMp4Box& stbl, std::int64_t limit);

// Whether boxes of the type hold the index's other boxes: moov, trak, mdia, minf, stbl, edts.
bool Mp4IndexContainer(std::uint32_t type);
// A box of the type around payload.
std::string Mp4BoxBytes(std::uint32_t type, const std::string& payload);
// The box as it is in the file.
std::string Mp4RawBox(TFileBytes& file, const TMp4Box& box);

// stsz or stz2 with the first kept sizes.
std::string TrimSampleSizes(TFileBytes& file, const TMp4Box& box, std::uint64_t kept);
// A table of runs of samples (stts, ctts, sbgp): entries of a sample count and a value, after
// a header of headerBytes; the runs cover the first kept samples.
std::string TrimSampleRuns(TFileBytes& file, const TMp4Box& box, std::uint64_t kept,
                           int headerBytes);
// The sum of stts's sample durations of the first kept samples, in the media's time scale.
std::uint64_t MediaDuration(TFileBytes& file, const TMp4Box& stts, std::uint64_t kept);
// stss or stps: the sample numbers up to kept.
std::string TrimSampleNumbers(TFileBytes& file, const TMp4Box& box, std::uint64_t kept);
// sdtp: a byte for each kept sample.
std::string TrimSampleBytes(TFileBytes& file, const TMp4Box& box, std::uint64_t kept);
// stsc with the kept chunks, the last one holding the samples that are left of it.
std::string TrimChunkRuns(TFileBytes& file, const TMp4Box& box, const TMp4TrackCut& cut);
// stco or co64 with the kept chunks, those from shiftFrom on moved by shift bytes. Empty when a
// moved offset does not fit stco's 32 bits.
std::string TrimChunkOffsets(TFileBytes& file, const TMp4Box& box, const TMp4TrackCut& cut,
                             std::int64_t shiftFrom, std::int64_t shift);
// elst with its edits cut to the media's duration (mediaDuration in the media's time scale, the
// edits in the movie's); trackDuration gets the edits' total.
std::string TrimEdits(TFileBytes& file, const TMp4Box& box, std::uint64_t mediaDuration,
                      std::uint32_t mediaScale, std::uint32_t movieScale,
                      std::uint64_t& trackDuration);
// mvhd, tkhd or mdhd with its duration set; tkhd keeps its duration at another place.
std::string WithDuration(TFileBytes& file, const TMp4Box& box, std::uint64_t duration);
// The duration or time scale of mvhd, mdhd or tkhd (which has no time scale); none when the
// box is too short.
std::optional<std::uint64_t> HeaderDuration(TFileBytes& file, const TMp4Box& box);
std::optional<std::uint32_t> HeaderTimeScale(TFileBytes& file, const TMp4Box& box);
