/*
 * Repairs an MP4 or MOV whose index describes samples past the file's end, cutting each planned
 * track to the samples still held whole. MoviePlan works out each track's cut and durations, keyed
 * by where its trak box starts. MoovWriter then rebuilds the index box by box, rewriting cut
 * tables, durations and chunk offsets, and yields an empty string when any box cannot be written.
 * Repair writes the index twice to learn how far its new length moves the data after it. It then
 * keeps the bytes before the index, adds the new index, and copies later top-level boxes up to the
 * media data box where the kept samples end.
 */
#include "repair/Mp4TrimRepair.h"

#include "check/ByteOrder.h"
#include "check/DeclaredSize.h"
#include "check/FileBytes.h"
#include "repair/Mp4Tables.h"
#include "repair/RepairPlan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

// What becomes of one self-contained track.
struct TrackPlan {
    TMp4TrackCut Cut;
    // True when some sample lies past the file; only then are the track's tables and durations
    // rewritten.
    bool Trimmed = false;
    // MediaScale and MediaDuration, in the media's time scale, are set only for trimmed tracks.
    // TrackDuration, in the movie's time scale, comes from tkhd and is recomputed when the track
    // is trimmed.
    std::uint32_t MediaScale = 0;
    std::uint64_t MediaDuration = 0;
    std::uint64_t TrackDuration = 0;
};

// Only a trak whose minf passes Mp4SelfContained gets a table; other children of moov give none.
std::optional<TMp4Box> SampleTable(TFileBytes& file, const TMp4Box& trak) {
    const std::optional<TMp4Box> minf = Mp4Path(file, trak, {"mdia", "minf"});
    if (trak.Type != Mp4Type("trak") || !minf || !Mp4SelfContained(file, *minf)) {
        return std::nullopt;
    }
    return Mp4Child(file, *minf, Mp4Type("stbl"));
}

// The plans of the tracks whose samples lie in this file, by where their trak box starts.
class MoviePlan final {
public:
    MoviePlan(TFileBytes& file, const TMp4Box& moov) {
        const std::optional<TMp4Box> mvhd = Mp4Child(file, moov, Mp4Type("mvhd"));
        MovieScale = mvhd ? HeaderTimeScale(file, *mvhd).value_or(0) : 0;
        for (const TMp4Box& trak : Mp4Children(file, moov)) {
            const std::optional<TMp4Box> stbl = SampleTable(file, trak);
            const std::optional<TMp4Box> tkhd = Mp4Child(file, trak, Mp4Type("tkhd"));
            if (!stbl || !tkhd) {
                continue;
            }
            TrackPlan plan;
            // With the file's size as the limit, a sample is kept only when all its bytes are
            // present.
            plan.Cut = FindTrackCut(file, *stbl, file.Size());
            plan.Trimmed = plan.Cut.Kept < plan.Cut.Samples;
            plan.TrackDuration = HeaderDuration(file, *tkhd).value_or(0);
            if (plan.Trimmed) {
                Trim(file, trak, *stbl, MovieScale, plan);
            } else {
                // Every chunk stays; only their offsets may move.
                const std::optional<TMp4Box> offsets = Mp4Child(file, *stbl, Mp4Type("stco"));
                const std::optional<TMp4Box> wide = Mp4Child(file, *stbl, Mp4Type("co64"));
                // FindTrackCut counts only chunks holding kept samples. The offset table's entry
                // count keeps every chunk, so all offsets are still rewritten.
                plan.Cut.KeptChunks =
                    Mp4Field(file, offsets ? *offsets : wide.value_or(TMp4Box{}), 4, 4).value_or(0);
            }
            Samples += plan.Cut.Samples;
            Kept += plan.Cut.Kept;
            DataEnd = std::max(DataEnd, plan.Cut.DataEnd);
            // The movie lasts as long as its longest planned track; unplanned tracks do not count.
            MovieDuration = std::max(MovieDuration, plan.TrackDuration);
            // Keyed by the trak's start so that MoovWriter finds the plan when it reaches that
            // box.
            Tracks[trak.Start] = plan;
        }
    }

    std::map<std::int64_t, TrackPlan> Tracks;
    std::uint64_t Samples = 0;
    std::uint64_t Kept = 0;
    std::int64_t DataEnd = 0;
    std::uint64_t MovieDuration = 0;
    std::uint32_t MovieScale = 0;

private:
    static void Trim(TFileBytes& file, const TMp4Box& trak, const TMp4Box& stbl,
                     std::uint32_t movieScale, TrackPlan& plan) {
        const std::optional<TMp4Box> mdhd = Mp4Path(file, trak, {"mdia", "mdhd"});
        const std::optional<TMp4Box> stts = Mp4Child(file, stbl, Mp4Type("stts"));
        const std::optional<TMp4Box> elst = Mp4Path(file, trak, {"edts", "elst"});
        plan.MediaScale = mdhd ? HeaderTimeScale(file, *mdhd).value_or(0) : 0;
        plan.MediaDuration = stts ? MediaDuration(file, *stts, plan.Cut.Kept) : 0;
        // Without an edit list, the media duration is rescaled to the movie's scale: 900000 units
        // at 90000, in a movie at 1000, give 10000. With one, the cut edits' total is used, and
        // the box itself is built again by MoovWriter.
        if (elst) {
            TrimEdits(file, *elst, plan.MediaDuration, plan.MediaScale, movieScale,
                      plan.TrackDuration);
        } else {
            plan.TrackDuration = static_cast<std::uint64_t>(
                av_rescale(static_cast<std::int64_t>(plan.MediaDuration), movieScale,
                           std::max<std::uint32_t>(plan.MediaScale, 1)));
        }
    }
};

// The index written anew from the plan: chunk offsets from shiftFrom on move by shift.
class MoovWriter final {
public:
    MoovWriter(TFileBytes& file, const MoviePlan& movie, std::int64_t shiftFrom, std::int64_t shift)
        : m_file(file), m_movie(movie), m_shiftFrom(shiftFrom), m_shift(shift) {}

    // Empty when a table cannot be written.
    std::string Write(const TMp4Box& box, const TrackPlan* track = nullptr) {
        // Containers are rebuilt from their written children, so their sizes follow any shrunk
        // table.
        if (!Mp4IndexContainer(box.Type)) {
            return Leaf(box, track);
        }
        if (box.Type == Mp4Type("trak")) {
            const auto found = m_movie.Tracks.find(box.Start);
            // Boxes inside a trak see its plan; a trak without one passes null, and its boxes are
            // copied unchanged.
            track = found == m_movie.Tracks.end() ? nullptr : &found->second;
        }
        std::string payload;
        for (const TMp4Box& child : Mp4Children(m_file, box)) {
            const std::string written = Write(child, track);
            // One box that cannot be written empties every box around it, up to the whole index.
            if (written.empty()) {
                return {};
            }
            payload += written;
        }
        return Mp4BoxBytes(box.Type, payload);
    }

private:
    std::string Leaf(const TMp4Box& box, const TrackPlan* track) {
        const std::uint32_t type = box.Type;
        // Rewritten with the movie's duration even when no track was cut.
        if (type == Mp4Type("mvhd")) {
            return WithDuration(m_file, box, m_movie.MovieDuration);
        }
        // Every planned track's offsets are rewritten, trimmed or not, so that the shift reaches
        // them.
        if (track != nullptr && (type == Mp4Type("stco") || type == Mp4Type("co64"))) {
            return TrimChunkOffsets(m_file, box, track->Cut, m_shiftFrom, m_shift);
        }
        if (track == nullptr || !track->Trimmed) {
            return Mp4RawBox(m_file, box);
        }
        return TrimmedLeaf(box, *track);
    }

    std::string TrimmedLeaf(const TMp4Box& box, const TrackPlan& track) {
        const std::uint32_t type = box.Type;
        const std::uint64_t kept = track.Cut.Kept;
        if (type == Mp4Type("tkhd")) {
            return WithDuration(m_file, box, track.TrackDuration);
        }
        if (type == Mp4Type("mdhd")) {
            return WithDuration(m_file, box, track.MediaDuration);
        }
        if (type == Mp4Type("elst")) {
            // The total it gives was already kept in TrackDuration.
            std::uint64_t duration = 0;
            return TrimEdits(m_file, box, track.MediaDuration, track.MediaScale, m_movie.MovieScale,
                             duration);
        }
        if (type == Mp4Type("stsz") || type == Mp4Type("stz2")) {
            return TrimSampleSizes(m_file, box, kept);
        }
        if (type == Mp4Type("stts") || type == Mp4Type("ctts")) {
            return TrimSampleRuns(m_file, box, kept, 4);
        }
        if (type == Mp4Type("sbgp")) {
            // Version 1 adds a 4-byte grouping type parameter, so the entry count sits at 12
            // instead of 8.
            const bool parameter = Mp4Field(m_file, box, 0, 1).value_or(0) == 1;
            return TrimSampleRuns(m_file, box, kept, parameter ? 12 : 8);
        }
        if (type == Mp4Type("stss") || type == Mp4Type("stps")) {
            return TrimSampleNumbers(m_file, box, kept);
        }
        if (type == Mp4Type("sdtp")) {
            return TrimSampleBytes(m_file, box, kept);
        }
        if (type == Mp4Type("stsc")) {
            return TrimChunkRuns(m_file, box, track.Cut);
        }
        return Mp4RawBox(m_file, box);
    }

    TFileBytes& m_file;
    const MoviePlan& m_movie;
    const std::int64_t m_shiftFrom;
    const std::int64_t m_shift;
};

// The media data box that holds the end of the kept samples, with its size set to end there.
bool AddCutMediaData(TRepairPlan& plan, const TMp4Box& mdat, std::int64_t dataEnd) {
    // The size counts the header. A 16-byte header keeps its 64-bit form; an 8-byte one needs the
    // size to fit 32 bits, or the repair is refused. Example: an mdat at 5000 with an 8-byte
    // header and data ending at 905000 gets size 900000.
    const std::int64_t size = dataEnd - mdat.Start;
    std::string header;
    if (mdat.DataStart - mdat.Start == 16) {
        AppendBigEndian(header, 1, 4);
        AppendBigEndian(header, Mp4Type("mdat"), 4);
        AppendBigEndian(header, static_cast<std::uint64_t>(size), 8);
    } else if (size <= static_cast<std::int64_t>(UINT32_MAX)) {
        AppendBigEndian(header, static_cast<std::uint64_t>(size), 4);
        AppendBigEndian(header, Mp4Type("mdat"), 4);
    } else {
        return false;
    }
    plan.Add(header);
    // Payload past dataEnd is left out.
    plan.Keep(mdat.DataStart, dataEnd - mdat.DataStart);
    return true;
}

// Whether the file is an MP4 or MOV by its first box.
bool IsoFile(TFileBytes& file) {
    unsigned char head[8];
    // IsoFirstBox judges the first box's type, bytes 4 to 8.
    return file.Read(0, head, sizeof head) && IsoFirstBox(head + 4);
}

} // namespace

bool TMp4TrimRepair::Takes(const TRepairInput& input) const {
    TFileBytes& file = input.Bytes;
    if (!IsoFile(file)) {
        return false;
    }
    const TMp4TopLevel top = ReadMp4TopLevel(file);
    // Without an index, the file is taken unless IndexElsewhere is set; Repair then refuses it
    // with MsgRepairNeedsReference.
    if (!top.Moov) {
        return !top.IndexElsewhere;
    }
    const MoviePlan movie(file, *top.Moov);
    // With an index, the file is taken only when a planned track lost a sample.
    return movie.Kept < movie.Samples;
}

TRepairAnswer TMp4TrimRepair::Repair(const TRepairInput& input, int out) {
    TFileBytes& file = input.Bytes;
    const TMp4TopLevel top = ReadMp4TopLevel(file);
    if (!top.Moov) {
        return TRepairAnswer::Refuse(MsgRepairNeedsReference);
    }
    const TMp4Box& moov = *top.Moov;
    const MoviePlan movie(file, moov);
    if (movie.Kept == 0) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    // The new index is as long whatever the offsets in it: written once to learn by how much
    // it moves the media after it, then with the offsets moved.
    const std::int64_t shift =
        static_cast<std::int64_t>(MoovWriter(file, movie, moov.End, 0).Write(moov).size()) -
        (moov.End - moov.Start);
    // Example: a 4000-byte index rewritten to 3200 bytes gives shift -800, so offsets from the old
    // index's end on move 800 bytes earlier; data before it keeps its offsets.
    const std::string index = MoovWriter(file, movie, moov.End, shift).Write(moov);
    // Empty when an offset no longer fits or a box could not be read.
    if (index.empty()) {
        return TRepairAnswer::Refuse(MsgRepairUnsupported);
    }
    TRepairPlan plan;
    // Bytes before the index, including any media data there, are copied unchanged.
    plan.Keep(0, moov.Start);
    plan.Add(index);
    // Top-level boxes after the index are copied whole until the media data box holding DataEnd,
    // which is cut there and ends the copy. An unreadable box, or one running past the file's end,
    // also ends it.
    for (std::int64_t offset = moov.End; offset < file.Size();) {
        const std::optional<TMp4Box> box = ReadMp4Box(file, offset, file.Size());
        if (!box) {
            break;
        }
        if (box->Type == Mp4Type("mdat") && box->DataStart <= movie.DataEnd &&
            movie.DataEnd <= box->End) {
            if (!AddCutMediaData(plan, *box, movie.DataEnd)) {
                return TRepairAnswer::Refuse(MsgRepairUnsupported);
            }
            break;
        }
        if (box->End > file.Size()) {
            break;
        }
        plan.Keep(box->Start, box->End - box->Start);
        offset = box->End;
    }
    if (const int error = WritePlan(plan, input.Fd, out, input.Stop, input.Progress)) {
        // ECANCELED is reported as stopped, and any other error with its strerror text.
        return error == ECANCELED
                   ? TRepairAnswer::Refuse(MsgRepairStopped)
                   : TRepairAnswer::Refuse(MsgRepairCannotWrite, {std::strerror(error)});
    }
    TRepairAnswer answer;
    answer.Done.push_back(
        {MsgRepairDidTrimSamples, {std::to_string(movie.Samples), std::to_string(movie.Kept)}});
    // The bytes beyond DataEnd are reported as cut.
    if (file.Size() > movie.DataEnd) {
        answer.Done.push_back({MsgRepairDidCut, {std::to_string(file.Size() - movie.DataEnd)}});
    }
    return answer;
}
