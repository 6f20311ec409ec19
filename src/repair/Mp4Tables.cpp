/*
 * Rebuilds one track's sample-table boxes so that they describe only the samples the file still
 * holds whole. FindTrackCut adds up sample sizes chunk by chunk until one would cross the limit,
 * and its counts drive the rest. The Trim functions keep each table's leading fields and only the
 * entries the kept samples need, clipping the last run. MediaDuration, TrimEdits and WithDuration
 * carry the shorter duration into the edit list and the header boxes. Every new box is framed by
 * Mp4BoxBytes.
 */
#include "repair/Mp4Tables.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

std::uint64_t FieldOr0(TFileBytes& file, const TMp4Box& box, std::int64_t offset, int bytes) {
    return Mp4Field(file, box, offset, bytes).value_or(0);
}

// The box's version and flags, its first four bytes.
std::string VersionAndFlags(TFileBytes& file, const TMp4Box& box) {
    std::string out;
    AppendBigEndian(out, FieldOr0(file, box, 0, 4), 4);
    return out;
}

// Where a header box keeps its duration: after its times (and tkhd's track number).
std::int64_t DurationOffset(TFileBytes& file, const TMp4Box& box, int& bytes) {
    // Version 1 widens the times and the duration to 8 bytes. After version and flags come the
    // creation and modification times, then either the time scale in mvhd and mdhd (putting the
    // duration at 16 or 24) or tkhd's track number and a reserved word (putting it at 20 or 28).
    const bool wide = FieldOr0(file, box, 0, 1) == 1;
    bytes = wide ? 8 : 4;
    if (box.Type == Mp4Type("tkhd")) {
        return wide ? 28 : 20;
    }
    return wide ? 24 : 16;
}

} // namespace

// Each chunk counts its samples until one has no size or would end past limit. Example: a chunk at
// 1000 with three 300-byte samples and limit 1700 keeps two, ends at 1600 and is partial. DataEnd
// keeps the largest end, whatever order the chunks lie in.
TMp4TrackCut FindTrackCut(TFileBytes& file, const TMp4Box& stbl, std::int64_t limit) {
    TMp4TrackCut cut;
    const TMp4SampleSizes sizes(file, stbl);
    cut.Samples = sizes.Count();
    ForEachMp4Chunk(file, stbl, [&](const TMp4Chunk& chunk) {
        std::int64_t end = chunk.Start;
        std::uint64_t whole = 0;
        for (; whole < chunk.Samples; ++whole) {
            const std::optional<std::uint64_t> size = sizes.Size(chunk.FirstSample + whole);
            if (!size || end + static_cast<std::int64_t>(*size) > limit) {
                break;
            }
            end += static_cast<std::int64_t>(*size);
        }
        if (whole > 0) {
            cut.Kept += whole;
            cut.KeptChunks = chunk.Number;
            cut.LastChunkSamples = whole;
            cut.LastChunkPartial = whole < chunk.Samples;
            cut.DataEnd = std::max(cut.DataEnd, end);
        }
        // False once a chunk is cut short, since the kept samples must be a leading run of the
        // track.
        return whole == chunk.Samples;
    });
    return cut;
}

bool Mp4IndexContainer(std::uint32_t type) {
    for (const char* name : {"moov", "trak", "mdia", "minf", "stbl", "edts"}) {
        if (type == Mp4Type(name)) {
            return true;
        }
    }
    return false;
}

std::string Mp4BoxBytes(std::uint32_t type, const std::string& payload) {
    std::string out;
    // The size counts the 8-byte header. Past 32 bits the size field is 1 and a 64-bit size
    // follows the type, adding 8 more bytes: a payload of 2^32 bytes gives 2^32 + 16.
    const std::uint64_t size = payload.size() + 8;
    if (size > UINT32_MAX) {
        AppendBigEndian(out, 1, 4);
        AppendBigEndian(out, type, 4);
        AppendBigEndian(out, size + 8, 8);
    } else {
        AppendBigEndian(out, size, 4);
        AppendBigEndian(out, type, 4);
    }
    return out + payload;
}

std::string Mp4RawBox(TFileBytes& file, const TMp4Box& box) {
    // Empty on a failed read, which MoovWriter takes as a box it cannot write.
    std::string out(static_cast<std::size_t>(box.End - box.Start), '\0');
    if (!file.Read(box.Start, out.data(), out.size())) {
        return {};
    }
    return out;
}

std::string TrimSampleSizes(TFileBytes& file, const TMp4Box& box, std::uint64_t kept) {
    std::string payload = VersionAndFlags(file, box);
    // In stsz this is the size shared by all samples, 0 when each sample has an entry; in stz2 it
    // is reserved bytes with the field width in bits in the low byte. Either way it is copied
    // unchanged.
    const std::uint64_t fixed = FieldOr0(file, box, 4, 4);
    AppendBigEndian(payload, fixed, 4);
    AppendBigEndian(payload, kept, 4);
    std::int64_t tableBytes = 0;
    if (box.Type == Mp4Type("stz2")) {
        // Packed entries round up to whole bytes: 5 samples of 4 bits take (20 + 7) / 8 = 3 bytes.
        tableBytes = static_cast<std::int64_t>((kept * (fixed & 0xFF) + 7) / 8);
    } else if (fixed == 0) {
        tableBytes = static_cast<std::int64_t>(kept * 4);
    }
    std::string table(static_cast<std::size_t>(tableBytes), '\0');
    // The leading entries, read past version, flags, the size word and the count.
    file.Read(box.DataStart + 12, table.data(), table.size());
    return Mp4BoxBytes(box.Type, payload + table);
}

std::string TrimSampleRuns(TFileBytes& file, const TMp4Box& box, std::uint64_t kept,
                           int headerBytes) {
    // The header is copied as is; only the entry count after it and the runs change.
    std::string payload(static_cast<std::size_t>(headerBytes), '\0');
    file.Read(box.DataStart, payload.data(), payload.size());
    const std::uint64_t entries = FieldOr0(file, box, headerBytes, 4);
    std::string table;
    std::uint64_t count = 0;
    std::uint64_t covered = 0;
    // Runs are taken until they cover kept samples, the last one cut down: runs (10, d) and (5, e)
    // with kept 12 give (10, d) and (2, e). A run that cannot be read ends the table.
    for (std::uint64_t i = 0; i < entries && covered < kept; ++i, ++count) {
        const std::int64_t at = headerBytes + 4 + static_cast<std::int64_t>(i) * 8;
        const std::optional<std::uint64_t> samples = Mp4Field(file, box, at, 4);
        if (!samples) {
            break;
        }
        const std::uint64_t taken = std::min(*samples, kept - covered);
        covered += taken;
        AppendBigEndian(table, taken, 4);
        AppendBigEndian(table, FieldOr0(file, box, at + 4, 4), 4);
    }
    AppendBigEndian(payload, count, 4);
    return Mp4BoxBytes(box.Type, payload + table);
}

std::uint64_t MediaDuration(TFileBytes& file, const TMp4Box& stts, std::uint64_t kept) {
    // The same walk over stts, summing the taken samples times each run's delta: 10 samples of
    // 1024 with kept 4 give 4096.
    const std::uint64_t entries = FieldOr0(file, stts, 4, 4);
    std::uint64_t covered = 0;
    std::uint64_t duration = 0;
    for (std::uint64_t i = 0; i < entries && covered < kept; ++i) {
        const std::int64_t at = 8 + static_cast<std::int64_t>(i) * 8;
        const std::optional<std::uint64_t> samples = Mp4Field(file, stts, at, 4);
        if (!samples) {
            break;
        }
        const std::uint64_t taken = std::min(*samples, kept - covered);
        covered += taken;
        duration += taken * FieldOr0(file, stts, at + 4, 4);
    }
    return duration;
}

std::string TrimSampleNumbers(TFileBytes& file, const TMp4Box& box, std::uint64_t kept) {
    const std::uint64_t entries = FieldOr0(file, box, 4, 4);
    std::string table;
    std::uint64_t count = 0;
    // Read until the first number above kept. Numbers count from 1, so with kept 100 the entries
    // 1, 31, 61, 91, 121 keep four.
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::optional<std::uint64_t> number =
            Mp4Field(file, box, 8 + static_cast<std::int64_t>(i) * 4, 4);
        if (!number || *number > kept) {
            break;
        }
        AppendBigEndian(table, *number, 4);
        ++count;
    }
    std::string payload = VersionAndFlags(file, box);
    AppendBigEndian(payload, count, 4);
    return Mp4BoxBytes(box.Type, payload + table);
}

std::string TrimSampleBytes(TFileBytes& file, const TMp4Box& box, std::uint64_t kept) {
    // sdtp has no count: after version and flags each sample has one byte, so kept bytes are
    // copied, fewer if the box is shorter.
    const auto bytes =
        std::min<std::int64_t>(static_cast<std::int64_t>(kept), box.End - box.DataStart - 4);
    std::string payload(static_cast<std::size_t>(4 + std::max<std::int64_t>(bytes, 0)), '\0');
    file.Read(box.DataStart, payload.data(), payload.size());
    return Mp4BoxBytes(box.Type, payload);
}

std::string TrimChunkRuns(TFileBytes& file, const TMp4Box& box, const TMp4TrackCut& cut) {
    // Entries are first chunk, samples per chunk and description index. Entries starting past the
    // last kept chunk are dropped along with their chunks.
    const std::uint64_t entries = FieldOr0(file, box, 4, 4);
    std::string table;
    std::uint64_t count = 0;
    std::uint64_t lastFirst = 0;
    std::uint64_t lastDescription = 1;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::int64_t at = 8 + static_cast<std::int64_t>(i) * 12;
        const std::optional<std::uint64_t> first = Mp4Field(file, box, at, 4);
        if (!first || *first > cut.KeptChunks) {
            break;
        }
        lastFirst = *first;
        lastDescription = FieldOr0(file, box, at + 8, 4);
        AppendBigEndian(table, *first, 4);
        AppendBigEndian(table, FieldOr0(file, box, at + 4, 4), 4);
        AppendBigEndian(table, lastDescription, 4);
        ++count;
    }
    if (cut.LastChunkPartial) {
        // The last chunk gets a run of its own with the samples left of it.
        if (lastFirst == cut.KeptChunks) {
            // An entry starting at that very chunk would give it the old count, so it is replaced.
            // Example: (1, 10, 1) with 7 chunks kept and 4 samples in the last becomes (1, 10, 1),
            // (7, 4, 1).
            table.resize(table.size() - 12);
            --count;
        }
        AppendBigEndian(table, cut.KeptChunks, 4);
        AppendBigEndian(table, cut.LastChunkSamples, 4);
        AppendBigEndian(table, lastDescription, 4);
        ++count;
    }
    std::string payload = VersionAndFlags(file, box);
    AppendBigEndian(payload, count, 4);
    return Mp4BoxBytes(box.Type, payload + table);
}

std::string TrimChunkOffsets(TFileBytes& file, const TMp4Box& box, const TMp4TrackCut& cut,
                             std::int64_t shiftFrom, std::int64_t shift) {
    // The width stays and the count is KeptChunks, so the table's length depends only on the cut
    // and never on shift; Repair relies on this when it writes the index twice.
    const int bytes = box.Type == Mp4Type("co64") ? 8 : 4;
    std::string table;
    for (std::uint64_t chunk = 0; chunk < cut.KeptChunks; ++chunk) {
        std::int64_t offset = static_cast<std::int64_t>(
            FieldOr0(file, box, 8 + static_cast<std::int64_t>(chunk) * bytes, bytes));
        if (offset >= shiftFrom) {
            offset += shift;
        }
        if (offset < 0 || (bytes == 4 && offset > static_cast<std::int64_t>(UINT32_MAX))) {
            // An empty result makes MoovWriter give up on the whole index.
            return {};
        }
        AppendBigEndian(table, static_cast<std::uint64_t>(offset), bytes);
    }
    std::string payload = VersionAndFlags(file, box);
    AppendBigEndian(payload, cut.KeptChunks, 4);
    return Mp4BoxBytes(box.Type, payload + table);
}

std::string TrimEdits(TFileBytes& file, const TMp4Box& box, std::uint64_t mediaDuration,
                      std::uint32_t mediaScale, std::uint32_t movieScale,
                      std::uint64_t& trackDuration) {
    // Entries are segment duration, media time and a 4-byte rate; version 1 widens the first two
    // to 8 bytes.
    const bool wide = FieldOr0(file, box, 0, 1) == 1;
    const int field = wide ? 8 : 4;
    const std::uint64_t entries = FieldOr0(file, box, 4, 4);
    std::string table;
    std::uint64_t count = 0;
    trackDuration = 0;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::int64_t at = 8 + static_cast<std::int64_t>(i) * (2 * field + 4);
        std::uint64_t segment = FieldOr0(file, box, at, field);
        const std::uint64_t rawTime = FieldOr0(file, box, at + field, field);
        // An empty edit's media time is -1 in either width.
        const bool empty = rawTime == (wide ? UINT64_MAX : UINT32_MAX);
        if (!empty) {
            // An edit starting at or past the end of the kept media ends the list.
            if (rawTime >= mediaDuration) {
                break;
            }
            // The media left after rawTime, rescaled to the movie's time scale with rounding to
            // nearest, caps the segment; a media scale of 0 counts as 1. Example: 48000 units left
            // at scale 48000, in a movie at scale 1000, leave 1000, so a 5000 segment becomes
            // 1000.
            const std::int64_t left =
                av_rescale(static_cast<std::int64_t>(mediaDuration - rawTime), movieScale,
                           std::max<std::uint32_t>(mediaScale, 1));
            segment = std::min(segment, static_cast<std::uint64_t>(left));
        }
        AppendBigEndian(table, segment, field);
        AppendBigEndian(table, rawTime, field);
        AppendBigEndian(table, FieldOr0(file, box, at + 2 * field, 4), 4);
        trackDuration += segment;
        ++count;
    }
    std::string payload = VersionAndFlags(file, box);
    AppendBigEndian(payload, count, 4);
    return Mp4BoxBytes(box.Type, payload + table);
}

std::string WithDuration(TFileBytes& file, const TMp4Box& box, std::uint64_t duration) {
    // Only the duration bytes, past the header and DurationOffset, are overwritten. A box too
    // short for them keeps its bytes, and an unreadable one gives an empty string.
    std::string bytes = Mp4RawBox(file, box);
    int width = 4;
    const std::int64_t at = box.DataStart - box.Start + DurationOffset(file, box, width);
    if (at + width <= static_cast<std::int64_t>(bytes.size())) {
        PutBigEndian(reinterpret_cast<unsigned char*>(bytes.data() + at), duration, width);
    }
    return bytes;
}

std::optional<std::uint64_t> HeaderDuration(TFileBytes& file, const TMp4Box& box) {
    int width = 4;
    const std::int64_t at = DurationOffset(file, box, width);
    return Mp4Field(file, box, at, width);
}

std::optional<std::uint32_t> HeaderTimeScale(TFileBytes& file, const TMp4Box& box) {
    int width = 4;
    const std::int64_t at = DurationOffset(file, box, width) - 4;
    const std::optional<std::uint64_t> scale = Mp4Field(file, box, at, 4);
    return scale ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*scale)) : std::nullopt;
}
