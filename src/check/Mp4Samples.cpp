/*
 * Checks an MP4 index against the file's bytes. FindMp4Faults clips the media data boxes to the
 * file, then CheckTracks walks each self-contained trak in moov with CheckTrack. A chunk that lies
 * in the file but outside every media data box is a fault, and samples reaching past the file's
 * end show a truncation.
 */
#include "check/Mp4Samples.h"

#include "check/FileBytes.h"
#include "check/Mp4Boxes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The media data boxes' bytes, where samples may lie.
using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;

bool Inside(const Ranges& data, std::int64_t start, std::int64_t end) {
    // A chunk must lie wholly within one range; one spanning two adjacent mdat boxes counts as
    // outside.
    return std::any_of(data.begin(), data.end(), [&](const auto& range) {
        return start >= range.first && end <= range.second;
    });
}

struct TrackFinding {
    // The furthest byte a sample reaches.
    std::int64_t SamplesEnd = 0;
    // The first chunk outside the media data, within the file.
    std::optional<std::int64_t> Outside;
};

// Walks the chunks of one track's sample table.
TrackFinding CheckTrack(TFileBytes& file, const TMp4Box& stbl, const Ranges& data) {
    TrackFinding finding;
    ForEachMp4Chunk(file, stbl, [&](const TMp4Chunk& chunk) {
        const std::int64_t end = chunk.Start + chunk.Bytes;
        finding.SamplesEnd = std::max(finding.SamplesEnd, end);
        // Empty chunks are skipped, and chunks past the file's end are left to the truncation
        // check.
        if (chunk.Samples > 0 && !finding.Outside && end <= file.Size() &&
            !Inside(data, chunk.Start, end)) {
            finding.Outside = chunk.Start;
        }
        return true;
    });
    return finding;
}

// Every self-contained track's samples against the file and its media data.
TFormatFindings CheckTracks(TFileBytes& file, const TMp4Box& moov, const Ranges& data) {
    TFormatFindings found;
    std::int64_t samplesEnd = 0;
    // moov's children are walked directly, stopping at the first box that overruns moov.
    for (std::int64_t offset = moov.DataStart; offset < moov.End;) {
        const std::optional<TMp4Box> trak = ReadMp4Box(file, offset, moov.End);
        if (!trak || trak->End > moov.End) {
            break;
        }
        offset = trak->End;
        const std::optional<TMp4Box> minf = Mp4Path(file, *trak, {"mdia", "minf"});
        const std::optional<TMp4Box> stbl =
            minf ? Mp4Child(file, *minf, Mp4Type("stbl")) : std::nullopt;
        // Tracks whose data references point elsewhere are skipped, since their offsets are not
        // positions in this file.
        if (trak->Type != Mp4Type("trak") || !stbl || !Mp4SelfContained(file, *minf)) {
            continue;
        }
        const TrackFinding track = CheckTrack(file, *stbl, data);
        samplesEnd = std::max(samplesEnd, track.SamplesEnd);
        // Only the first outside chunk across all tracks becomes the fault.
        if (track.Outside && !found.Fault) {
            const std::string at = GroupedNumber(*track.Outside);
            found.Fault = ErrorAtByte(*track.Outside, "the index puts samples at byte " + at +
                                                          ", outside the media data");
        }
    }
    // Samples reaching byte 5000 in a 4000-byte file give a truncation of 5000 bytes declared
    // against 4000 present.
    if (samplesEnd > file.Size()) {
        found.Truncation = TTruncation{"bytes", samplesEnd, file.Size()};
    }
    return found;
}

} // namespace

TFormatFindings FindMp4Faults(TFileBytes& file) {
    const TMp4TopLevel top = ReadMp4TopLevel(file);
    if (!top.Moov) {
        // With no moov and no other place for an index, the fault carries no byte position.
        return {std::nullopt, top.IndexElsewhere
                                  ? std::nullopt
                                  : std::optional<TCheckError>(
                                        TCheckError{-1, -1, "no index: the file has no moov box"})};
    }
    Ranges data;
    for (const TMp4Box& mdat : top.MediaData) {
        // Clipping keeps an mdat declared past the end from covering bytes the file lacks.
        data.emplace_back(mdat.DataStart, std::min(mdat.End, file.Size()));
    }
    return CheckTracks(file, *top.Moov, data);
}
