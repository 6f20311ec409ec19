#include "check/Mp4Samples.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t Type(const char* name) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<unsigned char>(name[3]);
}

struct Box {
    std::uint32_t Type = 0;
    std::int64_t Start = 0;
    std::int64_t DataStart = 0;
    std::int64_t End = 0;
};

// The box at offset; its end may lie past limit, which the caller judges. A size of 0 runs to
// limit.
std::optional<Box> ReadBox(TFileBytes& file, std::int64_t offset, std::int64_t limit) {
    unsigned char header[16];
    if (offset + 8 > limit || !file.Read(offset, header, 8)) {
        return std::nullopt;
    }
    std::uint64_t size = BigEndian(header, 4);
    Box box{static_cast<std::uint32_t>(BigEndian(header + 4, 4)), offset, offset + 8, limit};
    if (size == 1) {
        if (!file.Read(offset + 8, header + 8, 8)) {
            return std::nullopt;
        }
        size = BigEndian(header + 8, 8);
        box.DataStart = offset + 16;
    }
    if (size != 0) {
        if (size < static_cast<std::uint64_t>(box.DataStart - offset) ||
            size > static_cast<std::uint64_t>(INT64_MAX / 2)) {
            return std::nullopt;
        }
        box.End = offset + static_cast<std::int64_t>(size);
    }
    return box;
}

// The child of the given type inside parent, whose end lies within it.
std::optional<Box> Child(TFileBytes& file, const Box& parent, std::uint32_t type) {
    for (std::int64_t offset = parent.DataStart; offset < parent.End;) {
        const std::optional<Box> box = ReadBox(file, offset, parent.End);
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

std::optional<Box> Path(TFileBytes& file, Box box, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::optional<Box> child = Child(file, box, Type(name));
        if (!child) {
            return std::nullopt;
        }
        box = *child;
    }
    return box;
}

// The big-endian number of bytes at offset in the box's data; none past the box's end.
std::optional<std::uint64_t> Field(TFileBytes& file, const Box& box, std::int64_t offset,
                                   int bytes) {
    unsigned char value[8];
    const std::int64_t at = box.DataStart + offset;
    if (at + bytes > box.End || !file.Read(at, value, static_cast<std::size_t>(bytes))) {
        return std::nullopt;
    }
    return BigEndian(value, bytes);
}

// Whether the track's data lies in this file: each data reference's flag says so.
bool SelfContained(TFileBytes& file, const Box& minf) {
    const std::optional<Box> dref = Path(file, minf, {"dinf", "dref"});
    if (!dref) {
        return true; // without references the data is in the file itself
    }
    const std::optional<std::uint64_t> count = Field(file, *dref, 4, 4);
    std::int64_t offset = dref->DataStart + 8;
    for (std::uint64_t i = 0; count && i < *count && offset < dref->End; ++i) {
        const std::optional<Box> entry = ReadBox(file, offset, dref->End);
        const std::optional<std::uint64_t> flags = entry ? Field(file, *entry, 1, 3) : std::nullopt;
        if (!flags || (*flags & 1) == 0) {
            return false;
        }
        offset = entry->End;
    }
    return true;
}

// The sizes of a track's samples, from stsz or its compact form stz2.
class SampleSizes final {
public:
    SampleSizes(TFileBytes& file, const Box& stbl) : m_file(file) {
        if (const std::optional<Box> stsz = Child(file, stbl, Type("stsz"))) {
            m_box = *stsz;
            m_fixed = Field(file, *stsz, 4, 4).value_or(0);
            m_count = Field(file, *stsz, 8, 4).value_or(0);
            m_bits = 32;
        } else if (const std::optional<Box> stz2 = Child(file, stbl, Type("stz2"))) {
            m_box = *stz2;
            m_count = Field(file, *stz2, 8, 4).value_or(0);
            m_bits = static_cast<int>(Field(file, *stz2, 7, 1).value_or(0));
        }
    }

    std::uint64_t Count() const { return m_count; }
    // The bytes of count samples from first on; none where the table does not hold them.
    std::optional<std::int64_t> Sum(std::uint64_t first, std::uint64_t count) const {
        constexpr std::uint64_t Limit = INT64_MAX / 4;
        if (m_fixed != 0) {
            return count <= Limit / m_fixed ? std::optional<std::int64_t>(m_fixed * count)
                                            : std::nullopt;
        }
        std::uint64_t sum = 0;
        for (std::uint64_t i = first; i < first + count; ++i) {
            const std::optional<std::uint64_t> size = Size(i);
            if (!size || *size > Limit - sum) {
                return std::nullopt;
            }
            sum += *size;
        }
        return static_cast<std::int64_t>(sum);
    }

private:
    // The size of sample index in the table.
    std::optional<std::uint64_t> Size(std::uint64_t index) const {
        if (m_fixed != 0) {
            return m_fixed;
        }
        if (m_bits != 4 && m_bits != 8 && m_bits != 16 && m_bits != 32) {
            return std::nullopt;
        }
        const auto bitOffset = static_cast<std::int64_t>(index) * m_bits;
        const std::optional<std::uint64_t> value =
            Field(m_file, m_box, 12 + bitOffset / 8, std::max(m_bits / 8, 1));
        if (!value || m_bits != 4) {
            return value;
        }
        return (bitOffset % 8 == 0) ? *value >> 4 : *value & 0x0F;
    }

    TFileBytes& m_file;
    Box m_box;
    std::uint64_t m_fixed = 0;
    std::uint64_t m_count = 0;
    int m_bits = 0;
};

// The media data boxes' bytes, where samples may lie.
using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;

bool Inside(const Ranges& data, std::int64_t start, std::int64_t end) {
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

// stsc's runs of chunks: from a run's first chunk on, each chunk holds the run's number of
// samples. Asked for the chunks in order.
class ChunkRuns final {
public:
    ChunkRuns(TFileBytes& file, const Box& stsc)
        : m_file(file), m_stsc(stsc), m_runs(Field(file, stsc, 4, 4).value_or(0)) {}

    std::uint64_t SamplesIn(std::uint64_t chunk) {
        while (m_run < m_runs && RunField(0).value_or(UINT64_MAX) <= chunk) {
            m_samples = RunField(4).value_or(0);
            ++m_run;
        }
        return m_samples;
    }

private:
    std::optional<std::uint64_t> RunField(std::int64_t at) const {
        return Field(m_file, m_stsc, 8 + 12 * static_cast<std::int64_t>(m_run) + at, 4);
    }

    TFileBytes& m_file;
    const Box m_stsc;
    const std::uint64_t m_runs;
    std::uint64_t m_run = 0;
    std::uint64_t m_samples = 0;
};

// The chunks' offsets in the file, from stco or its 64-bit form co64.
struct ChunkOffsets {
    Box Table;
    int Bytes = 4;

    std::uint64_t Count(TFileBytes& file) const { return Field(file, Table, 4, 4).value_or(0); }
    std::optional<std::uint64_t> Start(TFileBytes& file, std::uint64_t chunk) const {
        return Field(file, Table, 8 + static_cast<std::int64_t>(chunk - 1) * Bytes, Bytes);
    }
};

std::optional<ChunkOffsets> FindChunkOffsets(TFileBytes& file, const Box& stbl) {
    if (const std::optional<Box> stco = Child(file, stbl, Type("stco"))) {
        return ChunkOffsets{*stco, 4};
    }
    if (const std::optional<Box> co64 = Child(file, stbl, Type("co64"))) {
        return ChunkOffsets{*co64, 8};
    }
    return std::nullopt;
}

// Walks the chunks of one track's sample table.
TrackFinding CheckTrack(TFileBytes& file, const Box& stbl, const Ranges& data) {
    TrackFinding finding;
    const std::optional<Box> stsc = Child(file, stbl, Type("stsc"));
    const std::optional<ChunkOffsets> offsets = FindChunkOffsets(file, stbl);
    const SampleSizes sizes(file, stbl);
    if (!stsc || !offsets) {
        return finding;
    }
    ChunkRuns runs(file, *stsc);
    const std::uint64_t chunks = offsets->Count(file);
    std::uint64_t sample = 0;
    for (std::uint64_t chunk = 1; chunk <= chunks && sample < sizes.Count(); ++chunk) {
        const std::uint64_t samplesPerChunk = runs.SamplesIn(chunk);
        const std::optional<std::uint64_t> start = offsets->Start(file, chunk);
        if (!start || *start > static_cast<std::uint64_t>(INT64_MAX / 4)) {
            break;
        }
        const std::uint64_t count = std::min(samplesPerChunk, sizes.Count() - sample);
        const std::optional<std::int64_t> bytes = sizes.Sum(sample, count);
        if (!bytes) {
            break;
        }
        sample += count;
        const std::int64_t end = static_cast<std::int64_t>(*start) + *bytes;
        finding.SamplesEnd = std::max(finding.SamplesEnd, end);
        if (count > 0 && !finding.Outside && end <= file.Size() &&
            !Inside(data, static_cast<std::int64_t>(*start), end)) {
            finding.Outside = static_cast<std::int64_t>(*start);
        }
    }
    return finding;
}

// The file's top-level boxes that the check needs.
struct TopLevel {
    Ranges Data;
    std::optional<Box> Moov;
    // Where else the index may be: in a meta box of a HEIF or AVIF picture, or in another file
    // for a fragment of a stream (moof boxes, as a DASH segment holds).
    bool IndexElsewhere = false;
};

TopLevel ReadTopLevel(TFileBytes& file) {
    TopLevel top;
    for (std::int64_t offset = 0; offset < file.Size();) {
        const std::optional<Box> box = ReadBox(file, offset, file.Size());
        if (!box) {
            break;
        }
        if (box->Type == Type("mdat")) {
            top.Data.emplace_back(box->DataStart, std::min(box->End, file.Size()));
        } else if (box->Type == Type("moov") && box->End <= file.Size()) {
            top.Moov = box;
        }
        top.IndexElsewhere =
            top.IndexElsewhere || box->Type == Type("moof") || box->Type == Type("meta");
        offset = box->End;
    }
    return top;
}

// Every self-contained track's samples against the file and its media data.
TFormatFindings CheckTracks(TFileBytes& file, const Box& moov, const Ranges& data) {
    TFormatFindings found;
    std::int64_t samplesEnd = 0;
    for (std::int64_t offset = moov.DataStart; offset < moov.End;) {
        const std::optional<Box> trak = ReadBox(file, offset, moov.End);
        if (!trak || trak->End > moov.End) {
            break;
        }
        offset = trak->End;
        const std::optional<Box> minf = Path(file, *trak, {"mdia", "minf"});
        const std::optional<Box> stbl = minf ? Child(file, *minf, Type("stbl")) : std::nullopt;
        if (trak->Type != Type("trak") || !stbl || !SelfContained(file, *minf)) {
            continue;
        }
        const TrackFinding track = CheckTrack(file, *stbl, data);
        samplesEnd = std::max(samplesEnd, track.SamplesEnd);
        if (track.Outside && !found.Fault) {
            const std::string at = GroupedNumber(*track.Outside);
            found.Fault = ErrorAtByte(*track.Outside, "the index puts samples at byte " + at +
                                                          ", outside the media data");
        }
    }
    if (samplesEnd > file.Size()) {
        found.Truncation = TTruncation{"bytes", samplesEnd, file.Size()};
    }
    return found;
}

} // namespace

TFormatFindings FindMp4Faults(TFileBytes& file) {
    const TopLevel top = ReadTopLevel(file);
    if (!top.Moov) {
        return {std::nullopt, top.IndexElsewhere
                                  ? std::nullopt
                                  : std::optional<TCheckError>(
                                        TCheckError{-1, -1, "no index: the file has no moov box"})};
    }
    return CheckTracks(file, *top.Moov, top.Data);
}
