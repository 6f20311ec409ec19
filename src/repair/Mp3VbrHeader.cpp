/*
 * Finds and rewrites the VBR header in an MP3 stream's first frame. FindMp3VbrHeader looks for
 * Xing or Info at the offset that the frame parse gives, or for VBRI at a fixed offset. It accepts
 * the header only when every field that the header declares lies inside the frame, so the rewrite
 * never writes past the copy. The caller uses Mp3TocFrames to learn which kept frames the table
 * needs, resolves their offsets, and hands them to RewriteMp3VbrHeader. That function writes the
 * counts, the table and any LAME tag into a copy of the frame. Every byte count includes the
 * header frame itself.
 */
#include "repair/Mp3VbrHeader.h"

#include "check/ByteOrder.h"
#include "check/FormatCrc.h"
#include "check/Mp3Frames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Xing flags: which fields follow, in this order.
constexpr std::uint32_t XingFrames = 1;
constexpr std::uint32_t XingBytes = 2;
constexpr std::uint32_t XingToc = 4;
constexpr std::uint32_t XingQuality = 8;
// The Xing table of contents has 100 one-byte entries.
constexpr int XingTocEntries = 100;

// VBRI: the counts and the table's shape after its tag.
constexpr int VbriOffset = 36;
// VBRI fields are counted from the start of the "VBRI" tag, not from the start of the frame.
constexpr int VbriBytes = 10;
constexpr int VbriFrames = 14;
constexpr int VbriEntries = 18;
constexpr int VbriScale = 20;
constexpr int VbriEntrySize = 22;
constexpr int VbriFramesPerEntry = 24;
constexpr int VbriTable = 26;

// The LAME tag after the Xing fields: the stream's length and the CRC of the frame up to it.
constexpr int LameMusicLength = 28;
// The CRC covers frame bytes 0 up to the tag's offset 34, so it includes the music length written
// just before it.
constexpr int LameTagCrc = 34;

unsigned char* Bytes(std::string& frame, int at) {
    return reinterpret_cast<unsigned char*>(frame.data()) + at;
}

const unsigned char* Bytes(const std::string& frame, int at) {
    return reinterpret_cast<const unsigned char*>(frame.data()) + at;
}

// The header fields are 32-bit, so out-of-range counts saturate: a negative value becomes 0, and 5
// GB becomes 0xFFFFFFFF.
std::uint32_t Clamp32(std::int64_t value) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 0xFFFFFFFF));
}

bool Fits(const std::string& frame, std::int64_t end) {
    return end <= static_cast<std::int64_t>(frame.size());
}

// The end is the tag (4 bytes) and flags (4 bytes), followed by each field that the flags declare.
// With flags 0x0F it is At+8+4+4+100+4 = At+120, which is where a LAME tag would start.
int XingFieldsEnd(const TMp3VbrHeader& header) {
    const std::uint32_t flags = Be32(Bytes(header.Frame, header.At + 4));
    return header.At + 8 + ((flags & XingFrames) ? 4 : 0) + ((flags & XingBytes) ? 4 : 0) +
           ((flags & XingToc) ? XingTocEntries : 0) + ((flags & XingQuality) ? 4 : 0);
}

struct VbriShape {
    int Entries = 0;
    int EntrySize = 0;
    int FramesPerEntry = 0;
};

// The entry count, entry size and frames per entry are each 16-bit big-endian.
VbriShape ShapeOf(const std::string& frame, int at) {
    const unsigned char* vbri = Bytes(frame, at);
    return {Be16(vbri + VbriEntries), Be16(vbri + VbriEntrySize), Be16(vbri + VbriFramesPerEntry)};
}

// A LAME tag (its encoder's name first) gets the new stream length and its CRC over the frame
// up to it. Writers do not all leave that CRC holding, so it is set whether it held or not.
void RewriteLameTag(std::string& frame, int tag, std::int64_t streamBytes) {
    // The frame is left untouched unless the tag fits through its CRC and its first four bytes are
    // letters or digits, which is how an encoder name looks.
    if (!Fits(frame, tag + LameTagCrc + 2) ||
        !std::all_of(frame.begin() + tag, frame.begin() + tag + 4,
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
        return;
    }
    unsigned char* start = Bytes(frame, 0);
    const auto covered = static_cast<std::size_t>(tag + LameTagCrc);
    PutBigEndian(start + tag + LameMusicLength, Clamp32(streamBytes), 4);
    // The CRC is computed after the music length is written, so it covers the new value.
    PutBigEndian(start + covered, LameCrc16::Update(0, start, covered), 2);
}

void RewriteXing(std::string& frame, int at, std::int64_t frames, std::int64_t streamBytes,
                 const std::vector<std::int64_t>& offsets) {
    // Fields are written in flag order, and the cursor advances only past the fields that are
    // present.
    unsigned char* field = Bytes(frame, at + 8);
    const std::uint32_t flags = Be32(Bytes(frame, at + 4));
    if (flags & XingFrames) {
        PutBigEndian(field, Clamp32(frames), 4);
        field += 4;
    }
    if (flags & XingBytes) {
        PutBigEndian(field, Clamp32(streamBytes), 4);
        field += 4;
    }
    if (flags & XingToc) {
        const auto headerLength = static_cast<std::int64_t>(frame.size());
        // Entry 0 always points at the stream's start.
        field[0] = 0;
        for (int i = 1; i < XingTocEntries; ++i) {
            // The offsets count from the first audio frame, while the stream starts at the header
            // frame, so the header's length is added. For example, a header of 417 bytes, an
            // offset of 9583 and a stream of 100000 bytes give 10000*256/100000 = 25.
            const std::int64_t at256 = (headerLength + offsets[i]) * 256 / streamBytes;
            field[i] = static_cast<unsigned char>(std::min<std::int64_t>(at256, 255));
        }
    }
}

void RewriteVbri(std::string& frame, int at, std::int64_t frames, std::int64_t streamBytes,
                 const std::vector<std::int64_t>& offsets) {
    const VbriShape shape = ShapeOf(frame, at);
    unsigned char* vbri = Bytes(frame, at);
    PutBigEndian(vbri + VbriBytes, Clamp32(streamBytes), 4);
    PutBigEndian(vbri + VbriFrames, Clamp32(frames), 4);
    // A stored scale of 0 is read as 1, so the division stays defined.
    const int scale = std::max(1, static_cast<int>(Be16(vbri + VbriScale)));
    // This is the largest value an entry of EntrySize bytes holds; 2 bytes gives 65535.
    const std::int64_t largest = (std::int64_t{1} << (8 * shape.EntrySize)) - 1;
    for (int i = 0; i < shape.Entries; ++i) {
        // Each entry is the byte distance between consecutive table frames divided by the scale,
        // so Entries+1 offsets are read.
        const std::int64_t bytes = (offsets[i + 1] - offsets[i]) / scale;
        PutBigEndian(vbri + VbriTable + i * shape.EntrySize,
                     static_cast<std::uint64_t>(std::min(bytes, largest)), shape.EntrySize);
    }
}

} // namespace

std::optional<TMp3VbrHeader> FindMp3VbrHeader(std::string frame, const Mp3Frame& parsed) {
    const auto tagAt = [&](int at, const char* tag) {
        return Fits(frame, at + 4) && std::memcmp(frame.data() + at, tag, 4) == 0;
    };
    // Once a Xing or Info tag is found, a header whose fields do not fit makes the result empty;
    // VBRI is not tried.
    if (tagAt(parsed.XingOffset, "Xing") || tagAt(parsed.XingOffset, "Info")) {
        TMp3VbrHeader header{TMp3VbrHeader::Kind::Xing, std::move(frame), parsed.XingOffset};
        // The first check keeps the flags readable before XingFieldsEnd reads them.
        if (Fits(header.Frame, header.At + 8) && Fits(header.Frame, XingFieldsEnd(header))) {
            return header;
        }
        return std::nullopt;
    }
    if (tagAt(VbriOffset, "VBRI") && Fits(frame, VbriOffset + VbriTable)) {
        TMp3VbrHeader header{TMp3VbrHeader::Kind::Vbri, std::move(frame), VbriOffset};
        const VbriShape shape = ShapeOf(header.Frame, header.At);
        // Entries of 1 to 4 bytes fit both the 32-bit clamp and the shift in RewriteVbri, and the
        // whole table must lie in the frame.
        if (shape.EntrySize >= 1 && shape.EntrySize <= 4 &&
            Fits(header.Frame, VbriOffset + VbriTable + shape.Entries * shape.EntrySize)) {
            return header;
        }
    }
    return std::nullopt;
}

std::vector<std::int64_t> Mp3TocFrames(const TMp3VbrHeader& header, std::int64_t frames) {
    std::vector<std::int64_t> indexes;
    if (header.Type == TMp3VbrHeader::Kind::Xing) {
        // As LAME and FFmpeg write it: entry i points after the frame at i percent, entry 0
        // at the start.
        indexes.push_back(0);
        for (int i = 1; i < XingTocEntries; ++i) {
            // For example, 1000 frames and i = 50 give frame 501.
            indexes.push_back(i * frames / XingTocEntries + 1);
        }
        return indexes;
    }
    const VbriShape shape = ShapeOf(header.Frame, header.At);
    // This gives Entries+1 boundaries, spaced FramesPerEntry frames apart; a boundary past the
    // last frame stands for the stream's end.
    for (int i = 0; i <= shape.Entries; ++i) {
        indexes.push_back(std::int64_t{i} * shape.FramesPerEntry);
    }
    return indexes;
}

std::string RewriteMp3VbrHeader(const TMp3VbrHeader& header, std::int64_t frames,
                                std::int64_t audioBytes, const std::vector<std::int64_t>& offsets) {
    std::string frame = header.Frame;
    // The byte counts written into the header cover the header frame as well as the audio.
    const std::int64_t streamBytes = static_cast<std::int64_t>(frame.size()) + audioBytes;
    if (header.Type == TMp3VbrHeader::Kind::Vbri) {
        RewriteVbri(frame, header.At, frames, streamBytes, offsets);
        return frame;
    }
    RewriteXing(frame, header.At, frames, streamBytes, offsets);
    // The LAME tag is rewritten after the Xing fields, so its CRC covers the new counts and table.
    RewriteLameTag(frame, XingFieldsEnd(header), streamBytes);
    return frame;
}
