#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class TFileBytes;

// MP4 and MOV files as the boxes of ISO/IEC 14496-12 and QuickTime's atoms lay them out, and
// the sample tables of their index (the moov box): which samples each chunk holds and where.

constexpr std::uint32_t Mp4Type(const char* name) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<unsigned char>(name[3]);
}

struct TMp4Box {
    std::uint32_t Type = 0;
    std::int64_t Start = 0;
    std::int64_t DataStart = 0;
    std::int64_t End = 0;
};

// The box at offset; its end may lie past limit, which the caller judges. A size of 0 runs to
// limit.
std::optional<TMp4Box> ReadMp4Box(TFileBytes& file, std::int64_t offset, std::int64_t limit);
// The boxes directly inside parent, in order, up to the first that does not end within it.
std::vector<TMp4Box> Mp4Children(TFileBytes& file, const TMp4Box& parent);
// The child of the given type inside parent, whose end lies within it.
std::optional<TMp4Box> Mp4Child(TFileBytes& file, const TMp4Box& parent, std::uint32_t type);
// The box at the end of the path of child types from box.
std::optional<TMp4Box> Mp4Path(TFileBytes& file, TMp4Box box,
                               std::initializer_list<const char*> names);
// The big-endian number of bytes at offset in the box's data; none past the box's end.
std::optional<std::uint64_t> Mp4Field(TFileBytes& file, const TMp4Box& box, std::int64_t offset,
                                      int bytes);
// Whether the track's data lies in this file: each data reference's flag says so.
bool Mp4SelfContained(TFileBytes& file, const TMp4Box& minf);

// The sizes of a track's samples, from stsz or its compact form stz2.
class TMp4SampleSizes final {
public:
    TMp4SampleSizes(TFileBytes& file, const TMp4Box& stbl);

    std::uint64_t Count() const { return m_count; }
    // The size of sample index (from 0) in the table.
    std::optional<std::uint64_t> Size(std::uint64_t index) const;
    // The bytes of count samples from first on; none where the table does not hold them.
    std::optional<std::int64_t> Sum(std::uint64_t first, std::uint64_t count) const;

private:
    TFileBytes& m_file;
    TMp4Box m_box;
    std::uint64_t m_fixed = 0;
    std::uint64_t m_count = 0;
    int m_bits = 0;
};

// One chunk of a track's samples: its number (from 1), where it starts, its first sample (from
// 0), how many samples it holds and their bytes.
struct TMp4Chunk {
    std::uint64_t Number = 0;
    std::int64_t Start = 0;
    std::uint64_t FirstSample = 0;
    std::uint64_t Samples = 0;
    std::int64_t Bytes = 0;
};

// Each chunk of the track's sample table in order, from its chunk offsets (stco or co64),
// samples per chunk (stsc) and sample sizes, until visit returns false or the table ends or
// cannot be read further. False when the table lacks stsc or the chunk offsets.
bool ForEachMp4Chunk(TFileBytes& file, const TMp4Box& stbl,
                     const std::function<bool(const TMp4Chunk&)>& visit);

// The file's top-level boxes that hold the media and its index.
struct TMp4TopLevel {
    // The media data boxes (mdat), their ends as declared.
    std::vector<TMp4Box> MediaData;
    // The index, when it lies whole in the file.
    std::optional<TMp4Box> Moov;
    // Where else the index may be: in a meta box of a HEIF or AVIF picture, or in another file
    // for a fragment of a stream (moof boxes, as a DASH segment holds).
    bool IndexElsewhere = false;
};

TMp4TopLevel ReadMp4TopLevel(TFileBytes& file);
