/*
 * Parses moov's fragment defaults and each moof into the byte ranges and durations of its sample
 * runs. ReadFragmentDefaults pairs each trex with its track's media time scale, found through tkhd
 * and mdhd. ReadMp4Fragment walks the traf boxes in order: ReadTrackFragment resolves each tfhd
 * against those defaults and reads each trun into a Run. A track fragment without an explicit base
 * continues where the previous one's data ended. Any failure rejects the whole moof, as does a
 * data range that is negative, reversed or past Implausible.
 */
#include "repair/Mp4Fragments.h"

#include "check/FileBytes.h"
#include "repair/Mp4FieldReader.h"
#include "repair/Mp4Tables.h"

#include <bit>

namespace {

// tfhd's flags: which optional fields follow the track's number.
constexpr std::uint64_t HeaderBaseOffset = 0x1;
constexpr std::uint64_t HeaderDescription = 0x2;
constexpr std::uint64_t HeaderDuration = 0x8;
constexpr std::uint64_t HeaderSize = 0x10;
// Makes offsets count from the moof's start even when this is not the first track fragment.
constexpr std::uint64_t HeaderBaseIsMoof = 0x20000;
// trun's flags: the run's optional fields, then which fields each sample's entry holds.
constexpr std::uint64_t RunDataOffset = 0x1;
constexpr std::uint64_t RunFirstFlags = 0x4;
constexpr std::uint64_t RunDuration = 0x100;
constexpr std::uint64_t RunSize = 0x200;
// The four per-sample fields are 4 bytes each, so an entry takes 4 bytes for each bit set here.
constexpr std::uint64_t RunEntryFields = 0xF00;
// Past this a size or offset is taken for damage, not data.
constexpr std::uint64_t Implausible = INT64_MAX / 4;

// The boxes inside parent when they fill it exactly, as a whole box's do.
std::optional<std::vector<TMp4Box>> WholeChildren(TFileBytes& file, const TMp4Box& parent) {
    std::vector<TMp4Box> children = Mp4Children(file, parent);
    // With no children, the parent is whole only when it has no payload; otherwise the last child
    // must end exactly at the parent's end.
    const std::int64_t end = children.empty() ? parent.DataStart : children.back().End;
    return end == parent.End ? std::optional(std::move(children)) : std::nullopt;
}

// The track number in tkhd, after its version's times.
std::optional<std::uint64_t> TrackId(TFileBytes& file, const TMp4Box& tkhd) {
    const std::optional<std::uint64_t> version = Mp4Field(file, tkhd, 0, 1);
    // Version 1 uses 8-byte creation and modification times, which moves the track number from 12
    // to 20.
    return version ? Mp4Field(file, tkhd, *version == 1 ? 20 : 12, 4) : std::nullopt;
}

// Each track's media time scale, by its number.
std::map<std::uint64_t, std::uint32_t> TimeScales(TFileBytes& file, const TMp4Box& moov) {
    std::map<std::uint64_t, std::uint32_t> scales;
    for (const TMp4Box& trak : Mp4Children(file, moov)) {
        const std::optional<TMp4Box> tkhd = Mp4Child(file, trak, Mp4Type("tkhd"));
        const std::optional<TMp4Box> mdhd = Mp4Path(file, trak, {"mdia", "mdhd"});
        const std::optional<std::uint64_t> id = tkhd ? TrackId(file, *tkhd) : std::nullopt;
        // A trak missing its tkhd, track number or mdhd gets no entry, so its trex is later left
        // out; an unreadable time scale becomes 0.
        if (trak.Type == Mp4Type("trak") && id && mdhd) {
            scales[*id] = HeaderTimeScale(file, *mdhd).value_or(0);
        }
    }
    return scales;
}

// A track fragment's header with trex's defaults filled in.
struct TrackHeader {
    std::uint32_t TrackId = 0;
    std::uint64_t Flags = 0;
    std::optional<std::int64_t> Base;
    // The file offset of the base field itself, or -1 when tfhd has none; ReadTrackFragment
    // records it in AbsoluteOffsets.
    std::int64_t BaseField = -1;
    std::uint64_t Duration = 0;
    std::uint64_t Size = 0;
};

std::optional<TrackHeader> ReadTrackHeader(TFileBytes& file, const TMp4Box& tfhd,
                                           const TMp4FragmentDefaults& defaults) {
    TMp4FieldReader fields(file, tfhd);
    TrackHeader header;
    // The top byte is the version; only the low 24 bits are flags.
    header.Flags = fields.Next(4) & 0xFFFFFF;
    header.TrackId = static_cast<std::uint32_t>(fields.Next(4));
    const auto track = defaults.find(header.TrackId);
    if (!fields.Ok() || track == defaults.end()) {
        return std::nullopt;
    }
    if (header.Flags & HeaderBaseOffset) {
        // At is the reader's position within the payload, so adding DataStart gives the field's
        // place in the file.
        header.BaseField = tfhd.DataStart + fields.At();
        const std::uint64_t base = fields.Next(8);
        if (base > Implausible) {
            return std::nullopt;
        }
        header.Base = static_cast<std::int64_t>(base);
    }
    // The sample description index is skipped when present; duration and size fall back to trex's
    // defaults when absent.
    fields.NextIf(header.Flags & HeaderDescription, 4, 0);
    header.Duration = fields.NextIf(header.Flags & HeaderDuration, 4, track->second.Duration);
    header.Size = fields.NextIf(header.Flags & HeaderSize, 4, track->second.Size);
    return fields.Ok() ? std::optional<TrackHeader>(header) : std::nullopt;
}

std::optional<std::uint64_t> DecodeTime(TFileBytes& file, const TMp4Box& traf) {
    const std::optional<TMp4Box> tfdt = Mp4Child(file, traf, Mp4Type("tfdt"));
    const std::optional<std::uint64_t> version = tfdt ? Mp4Field(file, *tfdt, 0, 1) : std::nullopt;
    return version ? Mp4Field(file, *tfdt, 4, *version == 1 ? 8 : 4) : std::nullopt;
}

// One run of samples: where its bytes start (when it says), how many and how long they are.
struct Run {
    std::optional<std::int64_t> Offset;
    std::int64_t Bytes = 0;
    std::uint64_t Duration = 0;
};

std::optional<Run> ReadRun(TFileBytes& file, const TMp4Box& trun, const TrackHeader& header) {
    TMp4FieldReader fields(file, trun);
    const std::uint64_t flags = fields.Next(4) & 0xFFFFFF;
    const std::uint64_t count = fields.Next(4);
    Run run;
    if (flags & RunDataOffset) {
        // The offset is signed: 0xFFFFFFF8 becomes -8 from the base.
        run.Offset = static_cast<std::int32_t>(fields.Next(4));
    }
    fields.NextIf(flags & RunFirstFlags, 4, 0);
    const int entry = 4 * std::popcount(flags & RunEntryFields);
    const std::int64_t first = fields.At();
    // count may not exceed the payload's bytes, and every entry after the run's optional fields
    // must fit inside the payload.
    if (!fields.Ok() || count > static_cast<std::uint64_t>(trun.End - trun.DataStart) ||
        first + entry * static_cast<std::int64_t>(count) > trun.End - trun.DataStart) {
        return std::nullopt;
    }
    // With no per-sample fields every sample takes the header's defaults, and only the low 32 bits
    // of the default size are used.
    if (entry == 0) {
        run.Duration = count * header.Duration;
        run.Bytes = static_cast<std::int64_t>(count * (header.Size & 0xFFFFFFFF));
        return run;
    }
    // When each entry holds a duration, it comes first, so the size sits 4 bytes into the entry.
    const int sizeAt = (flags & RunDuration) ? 4 : 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::int64_t at = first + entry * static_cast<std::int64_t>(i);
        // A field that cannot be read adds 0 instead of rejecting the run.
        run.Duration +=
            (flags & RunDuration) ? Mp4Field(file, trun, at, 4).value_or(0) : header.Duration;
        run.Bytes += static_cast<std::int64_t>(
            (flags & RunSize) ? Mp4Field(file, trun, at + sizeAt, 4).value_or(0)
                              : header.Size & 0xFFFFFFFF);
    }
    return run;
}

// Reads one track fragment into fragment; dataEnd is where the previous one's data ended and
// becomes where this one's ends.
bool ReadTrackFragment(TFileBytes& file, const TMp4Box& traf, bool first,
                       const TMp4FragmentDefaults& defaults, TMp4Fragment& fragment,
                       std::int64_t& dataEnd) {
    const std::optional<TMp4Box> tfhd = Mp4Child(file, traf, Mp4Type("tfhd"));
    const std::optional<TrackHeader> header =
        tfhd ? ReadTrackHeader(file, *tfhd, defaults) : std::nullopt;
    if (!header) {
        return false;
    }
    if (header->BaseField >= 0) {
        fragment.AbsoluteOffsets.push_back(header->BaseField);
    }
    // Without an explicit base, the first track fragment counts from the moof; later ones continue
    // from the previous data end unless base-is-moof is set.
    const bool fromMoof = first || (header->Flags & HeaderBaseIsMoof);
    const std::int64_t base = header->Base.value_or(fromMoof ? fragment.Moof.Start : dataEnd);
    const std::optional<std::vector<TMp4Box>> children = WholeChildren(file, traf);
    if (!children) {
        return false;
    }
    TMp4FragmentTrack track{header->TrackId, 0, DecodeTime(file, traf)};
    // So the first run without a data offset starts right at the base.
    dataEnd = base;
    for (const TMp4Box& trun : *children) {
        const std::optional<Run> run =
            trun.Type == Mp4Type("trun") ? ReadRun(file, trun, *header) : std::nullopt;
        // A trun that fails to parse rejects the fragment; other children, such as tfdt, are
        // passed over.
        if (trun.Type == Mp4Type("trun") && !run) {
            return false;
        }
        if (run) {
            // With base 1000, a run at offset 8 of 500 bytes covers 1000+8 to 1508. A following
            // run without an offset starts at 1508.
            const std::int64_t start = run->Offset ? base + *run->Offset : dataEnd;
            dataEnd = start + run->Bytes;
            track.Duration += run->Duration;
            fragment.Data.emplace_back(start, dataEnd);
        }
    }
    fragment.Tracks.push_back(track);
    return true;
}

} // namespace

TMp4FragmentDefaults ReadFragmentDefaults(TFileBytes& file, const TMp4Box& moov) {
    TMp4FragmentDefaults defaults;
    const std::optional<TMp4Box> mvex = Mp4Child(file, moov, Mp4Type("mvex"));
    if (!mvex) {
        return defaults;
    }
    const std::map<std::uint64_t, std::uint32_t> scales = TimeScales(file, moov);
    for (const TMp4Box& trex : Mp4Children(file, *mvex)) {
        TMp4FieldReader fields(file, trex);
        // Skips version and flags, and after the track number skips the default description index,
        // to read the default duration and size.
        fields.Next(4);
        const std::uint64_t id = fields.Next(4);
        fields.Next(4);
        const std::uint64_t duration = fields.Next(4);
        const std::uint64_t size = fields.Next(4);
        const auto scale = scales.find(id);
        // Children that are not trex, are cut short, or name a track with no time scale are left
        // out.
        if (trex.Type == Mp4Type("trex") && fields.Ok() && scale != scales.end()) {
            defaults[static_cast<std::uint32_t>(id)] = {duration, size, scale->second};
        }
    }
    return defaults;
}

std::optional<TMp4Fragment> ReadMp4Fragment(TFileBytes& file, const TMp4Box& moof,
                                            const TMp4FragmentDefaults& defaults) {
    const std::optional<std::vector<TMp4Box>> children = WholeChildren(file, moof);
    // Accepted only when its children fill it exactly and the first one is mfhd.
    if (moof.Type != Mp4Type("moof") || !children || children->empty() ||
        children->front().Type != Mp4Type("mfhd")) {
        return std::nullopt;
    }
    TMp4Fragment fragment;
    fragment.Moof = moof;
    // Starts at the moof, like the first track fragment's default base.
    std::int64_t dataEnd = moof.Start;
    bool first = true;
    for (const TMp4Box& traf : *children) {
        if (traf.Type != Mp4Type("traf")) {
            continue;
        }
        if (!ReadTrackFragment(file, traf, first, defaults, fragment, dataEnd)) {
            return std::nullopt;
        }
        first = false;
    }
    for (const auto& [start, end] : fragment.Data) {
        // Checked once every track is read; a single bad range rejects the whole fragment.
        if (start < 0 || end < start || static_cast<std::uint64_t>(end) > Implausible) {
            return std::nullopt;
        }
    }
    return fragment;
}
