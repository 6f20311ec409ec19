/*
 * Reads ISO base media boxes through TFileBytes and walks a track's sample table. ReadMp4Box
 * decodes one box header. Mp4Children, Mp4Child and Mp4Path step into nested boxes, and Mp4Field
 * reads big-endian numbers bounded by a box's end. ForEachMp4Chunk combines the chunk offset
 * table, stsc's chunk runs and TMp4SampleSizes to give each chunk's first sample, sample count and
 * bytes in order. ReadMp4TopLevel collects the top-level media data and index boxes.
 */
#include "check/Mp4Boxes.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"

#include <algorithm>

std::optional<TMp4Box> ReadMp4Box(TFileBytes& file, std::int64_t offset, std::int64_t limit) {
    unsigned char header[16];
    if (offset + 8 > limit || !file.Read(offset, header, 8)) {
        return std::nullopt;
    }
    std::uint64_t size = BigEndian(header, 4);
    TMp4Box box{static_cast<std::uint32_t>(BigEndian(header + 4, 4)), offset, offset + 8, limit};
    // A size of 1 means a 64-bit size follows the type, so the data starts 16 bytes in.
    if (size == 1) {
        if (!file.Read(offset + 8, header + 8, 8)) {
            return std::nullopt;
        }
        size = BigEndian(header + 8, 8);
        box.DataStart = offset + 16;
    }
    // A size of 0 leaves End at limit.
    if (size != 0) {
        // A size smaller than the header (for example 4 with an 8-byte header) would put End
        // before DataStart. The cap keeps offset + size from overflowing for offsets below
        // INT64_MAX / 2.
        if (size < static_cast<std::uint64_t>(box.DataStart - offset) ||
            size > static_cast<std::uint64_t>(INT64_MAX / 2)) {
            return std::nullopt;
        }
        box.End = offset + static_cast<std::int64_t>(size);
    }
    return box;
}

std::vector<TMp4Box> Mp4Children(TFileBytes& file, const TMp4Box& parent) {
    std::vector<TMp4Box> children;
    for (std::int64_t offset = parent.DataStart; offset < parent.End;) {
        const std::optional<TMp4Box> box = ReadMp4Box(file, offset, parent.End);
        // A box that overruns its parent ends the list, since its end gives no reliable place for
        // the next box.
        if (!box || box->End > parent.End) {
            break;
        }
        children.push_back(*box);
        offset = box->End;
    }
    return children;
}

std::optional<TMp4Box> Mp4Child(TFileBytes& file, const TMp4Box& parent, std::uint32_t type) {
    for (std::int64_t offset = parent.DataStart; offset < parent.End;) {
        const std::optional<TMp4Box> box = ReadMp4Box(file, offset, parent.End);
        // The search stops at the first box that cannot be read or that overruns its parent, even
        // if a later box would match. The first match wins.
        if (!box || box->End > parent.End) {
            return std::nullopt;
        }
        if (box->Type == type) {
            return box;
        }
        offset = box->End;
    }
    return std::nullopt;
}

std::optional<TMp4Box> Mp4Path(TFileBytes& file, TMp4Box box,
                               std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::optional<TMp4Box> child = Mp4Child(file, box, Mp4Type(name));
        if (!child) {
            return std::nullopt;
        }
        box = *child;
    }
    return box;
}

std::optional<std::uint64_t> Mp4Field(TFileBytes& file, const TMp4Box& box, std::int64_t offset,
                                      int bytes) {
    // Holds at most 8 bytes, so bytes must be from 1 to 8.
    unsigned char value[8];
    const std::int64_t at = box.DataStart + offset;
    if (at + bytes > box.End || !file.Read(at, value, static_cast<std::size_t>(bytes))) {
        return std::nullopt;
    }
    return BigEndian(value, bytes);
}

bool Mp4SelfContained(TFileBytes& file, const TMp4Box& minf) {
    const std::optional<TMp4Box> dref = Mp4Path(file, minf, {"dinf", "dref"});
    if (!dref) {
        return true; // without references the data is in the file itself
    }
    // dref is a full box: 4 bytes of version and flags, then the entry count, with entries from
    // data byte 8.
    const std::optional<std::uint64_t> count = Mp4Field(file, *dref, 4, 4);
    std::int64_t offset = dref->DataStart + 8;
    // If the count cannot be read, no entry is examined and the result is true.
    for (std::uint64_t i = 0; count && i < *count && offset < dref->End; ++i) {
        const std::optional<TMp4Box> entry = ReadMp4Box(file, offset, dref->End);
        const std::optional<std::uint64_t> flags =
            entry ? Mp4Field(file, *entry, 1, 3) : std::nullopt;
        // An entry that cannot be read counts as data held elsewhere.
        if (!flags || (*flags & 1) == 0) {
            return false;
        }
        offset = entry->End;
    }
    return true;
}

TMp4SampleSizes::TMp4SampleSizes(TFileBytes& file, const TMp4Box& stbl) : m_file(file) {
    // In stsz, the fixed size is at data byte 4, the count at 8 and the 32-bit entries from 12. In
    // stz2, the entry width is byte 7 and the count is at 8; with no fixed size, m_fixed stays 0.
    if (const std::optional<TMp4Box> stsz = Mp4Child(file, stbl, Mp4Type("stsz"))) {
        m_box = *stsz;
        m_fixed = Mp4Field(file, *stsz, 4, 4).value_or(0);
        m_count = Mp4Field(file, *stsz, 8, 4).value_or(0);
        m_bits = 32;
    } else if (const std::optional<TMp4Box> stz2 = Mp4Child(file, stbl, Mp4Type("stz2"))) {
        m_box = *stz2;
        m_count = Mp4Field(file, *stz2, 8, 4).value_or(0);
        m_bits = static_cast<int>(Mp4Field(file, *stz2, 7, 1).value_or(0));
    }
}

std::optional<std::int64_t> TMp4SampleSizes::Sum(std::uint64_t first, std::uint64_t count) const {
    // The limit keeps sums far below INT64_MAX, so callers can add them to offsets.
    constexpr std::uint64_t Limit = INT64_MAX / 4;
    if (m_fixed != 0) {
        // With a fixed size of 1000, four samples give 4000, without reading any entries.
        return count <= Limit / m_fixed ? std::optional<std::int64_t>(m_fixed * count)
                                        : std::nullopt;
    }
    std::uint64_t sum = 0;
    for (std::uint64_t i = first; i < first + count; ++i) {
        const std::optional<std::uint64_t> size = Size(i);
        // The check comes before the addition, so sum never exceeds Limit.
        if (!size || *size > Limit - sum) {
            return std::nullopt;
        }
        sum += *size;
    }
    return static_cast<std::int64_t>(sum);
}

std::optional<std::uint64_t> TMp4SampleSizes::Size(std::uint64_t index) const {
    if (m_fixed != 0) {
        return m_fixed;
    }
    // Any other width, including 0 when neither table was found, gives no size.
    if (m_bits != 4 && m_bits != 8 && m_bits != 16 && m_bits != 32) {
        return std::nullopt;
    }
    // Four-bit entries pair up: indexes 2 and 3 both read byte 13. Bit offset 8 takes the high
    // nibble and bit offset 12 the low nibble.
    const auto bitOffset = static_cast<std::int64_t>(index) * m_bits;
    const std::optional<std::uint64_t> value =
        Mp4Field(m_file, m_box, 12 + bitOffset / 8, std::max(m_bits / 8, 1));
    if (!value || m_bits != 4) {
        return value;
    }
    return (bitOffset % 8 == 0) ? *value >> 4 : *value & 0x0F;
}

namespace {

// stsc's runs of chunks: from a run's first chunk on, each chunk holds the run's number of
// samples. Asked for the chunks in order.
class ChunkRuns final {
public:
    ChunkRuns(TFileBytes& file, const TMp4Box& stsc)
        : m_file(file), m_stsc(stsc), m_runs(Mp4Field(file, stsc, 4, 4).value_or(0)) {}

    // Chunks must be asked for in non-decreasing order, because runs are only ever passed. With
    // runs (1, 10) and (3, 5), chunks 1 and 2 give 10 and every chunk from 3 on gives 5.
    std::uint64_t SamplesIn(std::uint64_t chunk) {
        // A first chunk that cannot be read becomes UINT64_MAX, which is never at or below chunk,
        // so the current run holds.
        while (m_run < m_runs && RunField(0).value_or(UINT64_MAX) <= chunk) {
            m_samples = RunField(4).value_or(0);
            ++m_run;
        }
        return m_samples;
    }

private:
    // Entries are 12 bytes from data byte 8, with the first chunk at 0 and the samples per chunk
    // at 4.
    std::optional<std::uint64_t> RunField(std::int64_t at) const {
        return Mp4Field(m_file, m_stsc, 8 + 12 * static_cast<std::int64_t>(m_run) + at, 4);
    }

    TFileBytes& m_file;
    const TMp4Box m_stsc;
    const std::uint64_t m_runs;
    std::uint64_t m_run = 0;
    std::uint64_t m_samples = 0;
};

// The chunks' offsets in the file, from stco or its 64-bit form co64.
struct ChunkOffsets {
    TMp4Box Table;
    int Bytes = 4;

    std::uint64_t Count(TFileBytes& file) const { return Mp4Field(file, Table, 4, 4).value_or(0); }
    std::optional<std::uint64_t> Start(TFileBytes& file, std::uint64_t chunk) const {
        // Chunks count from 1: chunk 3 in stco is read at data byte 8 + 2 * 4 = 16.
        return Mp4Field(file, Table, 8 + static_cast<std::int64_t>(chunk - 1) * Bytes, Bytes);
    }
};

std::optional<ChunkOffsets> FindChunkOffsets(TFileBytes& file, const TMp4Box& stbl) {
    if (const std::optional<TMp4Box> stco = Mp4Child(file, stbl, Mp4Type("stco"))) {
        return ChunkOffsets{*stco, 4};
    }
    if (const std::optional<TMp4Box> co64 = Mp4Child(file, stbl, Mp4Type("co64"))) {
        return ChunkOffsets{*co64, 8};
    }
    return std::nullopt;
}

} // namespace

bool ForEachMp4Chunk(TFileBytes& file, const TMp4Box& stbl,
                     const std::function<bool(const TMp4Chunk&)>& visit) {
    const std::optional<TMp4Box> stsc = Mp4Child(file, stbl, Mp4Type("stsc"));
    const std::optional<ChunkOffsets> offsets = FindChunkOffsets(file, stbl);
    const TMp4SampleSizes sizes(file, stbl);
    if (!stsc || !offsets) {
        return false;
    }
    ChunkRuns runs(file, *stsc);
    const std::uint64_t chunks = offsets->Count(file);
    std::uint64_t sample = 0;
    // The walk ends once every sample is placed, so extra chunk offsets are ignored.
    for (std::uint64_t chunk = 1; chunk <= chunks && sample < sizes.Count(); ++chunk) {
        const std::uint64_t samplesPerChunk = runs.SamplesIn(chunk);
        const std::optional<std::uint64_t> start = offsets->Start(file, chunk);
        // The cap on Start, together with Sum's cap on Bytes, keeps Start + Bytes within int64.
        if (!start || *start > static_cast<std::uint64_t>(INT64_MAX / 4)) {
            break;
        }
        // The last chunk is clamped to the samples left: 25 samples at 10 per chunk give 10, 10
        // and 5.
        const std::uint64_t count = std::min(samplesPerChunk, sizes.Count() - sample);
        const std::optional<std::int64_t> bytes = sizes.Sum(sample, count);
        if (!bytes || !visit({chunk, static_cast<std::int64_t>(*start), sample, count, *bytes})) {
            break;
        }
        sample += count;
    }
    // True even when the walk stopped early; only a missing stsc or offset table gives false.
    return true;
}

TMp4TopLevel ReadMp4TopLevel(TFileBytes& file) {
    TMp4TopLevel top;
    // A box with size 0 runs to the file's end, which ends the loop.
    for (std::int64_t offset = 0; offset < file.Size();) {
        const std::optional<TMp4Box> box = ReadMp4Box(file, offset, file.Size());
        if (!box) {
            break;
        }
        if (box->Type == Mp4Type("mdat")) {
            // Media data boxes are kept even when their declared end lies past the file.
            top.MediaData.push_back(*box);
        } else if (box->Type == Mp4Type("moov") && box->End <= file.Size()) {
            // A later moov replaces an earlier one.
            top.Moov = box;
        }
        top.IndexElsewhere =
            top.IndexElsewhere || box->Type == Mp4Type("moof") || box->Type == Mp4Type("meta");
        offset = box->End;
    }
    return top;
}
