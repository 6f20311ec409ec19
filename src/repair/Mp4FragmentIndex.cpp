/*
 * Rebuilds a fragmented file's random-access index (mfra) for the copy, and checks whether a
 * segment index (sidx) still holds there. RebuiltFragmentIndex rebuilds each tfra child through
 * RebuiltTrackIndex. That function maps each entry's moof offset through place and keeps only the
 * entries whose moof gets a new place. The kept tfra boxes are then closed with a fresh mfro.
 * SegmentIndexHolds adds up the sidx reference sizes from its end on, and accepts it only when
 * each overlapping part is kept or is a sidx.
 */
#include "repair/Mp4FragmentIndex.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/Mp4FieldReader.h"
#include "repair/Mp4Tables.h"

#include <algorithm>

namespace {

// tfra with the entries whose fragment is kept; empty when none is.
std::string RebuiltTrackIndex(TFileBytes& file, const TMp4Box& tfra, const TMp4MoofPlace& place,
                              std::uint64_t& entries) {
    TMp4FieldReader fields(file, tfra);
    const std::uint64_t versionFlags = fields.Next(4);
    const std::uint64_t track = fields.Next(4);
    const std::uint64_t lengths = fields.Next(4);
    const std::uint64_t count = fields.Next(4);
    // Version 1 entries hold a 64-bit time and moof offset; any other version is read as 32-bit.
    const int wide = (versionFlags >> 24) == 1 ? 8 : 4;
    // The low six bits give, two bits each, the byte sizes minus one of the three numbers that end
    // each entry: lengths 0x3F gives 4, 4, 4, and 0 gives 1, 1, 1.
    const int numbers[] = {static_cast<int>((lengths >> 4) & 3) + 1,
                           static_cast<int>((lengths >> 2) & 3) + 1,
                           static_cast<int>(lengths & 3) + 1};
    std::string kept;
    std::uint64_t left = 0;
    for (std::uint64_t i = 0; i < count && fields.Ok(); ++i) {
        const std::uint64_t time = fields.Next(wide);
        const std::optional<std::int64_t> moof =
            place(static_cast<std::int64_t>(fields.Next(wide)));
        std::string entry;
        AppendBigEndian(entry, time, wide);
        // The whole entry is always read so the reader stays aligned; a left-out moof writes 0,
        // but that entry is then thrown away.
        AppendBigEndian(entry, static_cast<std::uint64_t>(moof.value_or(0)), wide);
        for (const int bytes : numbers) {
            AppendBigEndian(entry, fields.Next(bytes), bytes);
        }
        // An entry cut short by the box's end is not kept, and the check after the loop then
        // discards the whole tfra.
        if (moof && fields.Ok()) {
            kept += entry;
            ++left;
        }
    }
    if (!fields.Ok() || left == 0) {
        return {};
    }
    entries += left;
    std::string payload;
    for (const std::uint64_t value : {versionFlags, track, lengths, left}) {
        AppendBigEndian(payload, value, 4);
    }
    return Mp4BoxBytes(tfra.Type, payload + kept);
}

} // namespace

std::string RebuiltFragmentIndex(TFileBytes& file, const TMp4Box& mfra, const TMp4MoofPlace& place,
                                 std::uint64_t& entries) {
    std::string tracks;
    entries = 0;
    for (const TMp4Box& tfra : Mp4Children(file, mfra)) {
        if (tfra.Type == Mp4Type("tfra")) {
            tracks += RebuiltTrackIndex(file, tfra, place, entries);
        }
    }
    if (tracks.empty()) {
        return {};
    }
    // mfro's payload is a zero version-and-flags word, then the whole mfra's size: 8 for its
    // header, the tfra bytes, and 16 for mfro. With 100 tfra bytes this gives 124.
    std::string offset(4, '\0');
    AppendBigEndian(offset, 8 + tracks.size() + 16, 4);
    return Mp4BoxBytes(mfra.Type, tracks + Mp4BoxBytes(Mp4Type("mfro"), offset));
}

bool SegmentIndexHolds(TFileBytes& file, const TMp4Box& sidx, const TMp4FragmentLayout& layout) {
    TMp4FieldReader fields(file, sidx);
    const int wide = (fields.Next(4) >> 24) == 1 ? 8 : 4;
    fields.Next(8);
    fields.Next(wide);
    const std::uint64_t firstOffset = fields.Next(wide);
    // Only the low 16 bits are the reference count.
    const std::uint64_t references = fields.Next(4) & 0xFFFF;
    if (firstOffset > static_cast<std::uint64_t>(file.Size())) {
        return false;
    }
    std::uint64_t bytes = firstOffset;
    for (std::uint64_t i = 0; i < references && fields.Ok(); ++i) {
        // Each reference's size is its low 31 bits. The 8 bytes skipped after it hold the
        // reference's duration and access-point fields.
        bytes += fields.Next(4) & 0x7FFFFFFF;
        fields.Next(8);
    }
    // The sidx offsets count from the first byte after the box, so the span it covers runs from
    // sidx.End up to end.
    const std::int64_t end = sidx.End + static_cast<std::int64_t>(bytes);
    if (!fields.Ok() || end > file.Size()) {
        return false;
    }
    return std::all_of(layout.Parts.begin(), layout.Parts.end(), [&](const TMp4FragmentPart& part) {
        const bool overlaps = part.Box.Start < end && part.Box.End > sidx.End;
        return !overlaps || part.What == TMp4FragmentPart::Role::Kept ||
               part.Box.Type == Mp4Type("sidx");
    });
}
