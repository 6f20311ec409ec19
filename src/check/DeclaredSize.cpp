#include "check/DeclaredSize.h"

#include "check/FileBytes.h"
#include "check/Mp3Frames.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

std::uint32_t Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t Be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

bool Tag(const unsigned char* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

std::optional<TTruncation> Short(std::int64_t declared, std::int64_t present,
                                 const char* unit = "bytes") {
    if (declared <= present) {
        return std::nullopt;
    }
    return TTruncation{unit, declared, present};
}

// A chunk size of 0 or all ones is a writer's "not known", not a size.
bool KnownChunkSize(std::uint32_t size) {
    return size != 0 && size != 0xFFFFFFFFu;
}

// The WAV data chunk inside the first RIFF chunk.
std::optional<TTruncation> WaveDataShortfall(TFileBytes& file, std::int64_t riffEnd) {
    std::int64_t offset = 12;
    unsigned char header[8];
    while (offset + 8 <= std::min(riffEnd, file.Size()) && file.Read(offset, header, 8)) {
        const std::uint32_t size = Le32(header + 4);
        const std::int64_t end = offset + 8 + size;
        if (Tag(header, "data")) {
            return KnownChunkSize(size) ? Short(end, file.Size()) : std::nullopt;
        }
        offset = end + (size & 1);
    }
    return std::nullopt;
}

// RIFF files: a WAV has one RIFF chunk, an AVI one per part ("AVI ", then "AVIX" ones).
std::optional<TTruncation> RiffShortfall(TFileBytes& file, bool wave) {
    std::int64_t offset = 0;
    unsigned char header[12];
    for (int chunks = 0; chunks < 4096 && offset + 8 <= file.Size(); ++chunks) {
        if (!file.Read(offset, header, 8) || !Tag(header, "RIFF")) {
            break;
        }
        const std::uint32_t size = Le32(header + 4);
        if (!KnownChunkSize(size)) {
            break;
        }
        const std::int64_t end = offset + 8 + size;
        if (auto shortfall = Short(end, file.Size())) {
            return shortfall;
        }
        if (wave && offset == 0) {
            if (auto shortfall = WaveDataShortfall(file, end)) {
                return shortfall;
            }
        }
        offset = end + (size & 1);
    }
    return std::nullopt;
}

bool PrintableTag(const unsigned char* p) {
    for (int i = 0; i < 4; ++i) {
        if (p[i] < 0x20 || p[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

bool IsoFirstBox(const unsigned char* type) {
    static const char* const types[] = {"ftyp", "moov", "mdat", "free", "skip", "wide",
                                        "pnot", "uuid", "styp", "moof", "sidx", "pdin"};
    for (const char* known : types) {
        if (Tag(type, known)) {
            return true;
        }
    }
    return false;
}

// MP4 and MOV: every top-level box must end inside the file.
std::optional<TTruncation> BoxShortfall(TFileBytes& file) {
    std::int64_t offset = 0;
    unsigned char header[16];
    for (int boxes = 0; boxes < 100000 && offset + 8 <= file.Size(); ++boxes) {
        if (!file.Read(offset, header, 8) || !PrintableTag(header + 4)) {
            break;
        }
        std::uint64_t size = Be32(header);
        std::int64_t headerSize = 8;
        if (size == 1) {
            if (!file.Read(offset + 8, header + 8, 8)) {
                break;
            }
            size = static_cast<std::uint64_t>(Be32(header + 8)) << 32 | Be32(header + 12);
            headerSize = 16;
        } else if (size == 0) {
            break; // the box runs to the end of the file
        }
        if (size < static_cast<std::uint64_t>(headerSize) ||
            size > static_cast<std::uint64_t>(INT64_MAX - offset)) {
            break;
        }
        const std::int64_t end = offset + static_cast<std::int64_t>(size);
        if (auto shortfall = Short(end, file.Size())) {
            return shortfall;
        }
        offset = end;
    }
    return std::nullopt;
}

struct VbrCounts {
    std::optional<std::int64_t> Frames;
    std::optional<std::int64_t> Bytes;
};

// The frame and byte counts of the VBR header (Xing, Info or VBRI) in the first frame.
VbrCounts ReadVbrCounts(const unsigned char* frameStart, const Mp3Frame& first) {
    VbrCounts counts;
    const unsigned char* xing = frameStart + first.XingOffset;
    const unsigned char* vbri = frameStart + 36;
    if (Tag(xing, "Xing") || Tag(xing, "Info")) {
        const std::uint32_t flags = Be32(xing + 4);
        const unsigned char* field = xing + 8;
        if (flags & 1) {
            counts.Frames = Be32(field);
            field += 4;
        }
        if (flags & 2) {
            counts.Bytes = Be32(field);
        }
    } else if (Tag(vbri, "VBRI")) {
        counts.Bytes = Be32(vbri + 10);
        counts.Frames = Be32(vbri + 14);
    }
    return counts;
}

// MP3: the VBR header in the first frame counts the stream's frames and bytes, and the frames
// chain to the end of the audio, so a last frame cut by the end of the file shows a cut file
// also where no header counts anything.
std::optional<TTruncation> Mp3Shortfall(TFileBytes& file) {
    const std::int64_t start = Id3v2Length(file);
    unsigned char frameStart[64];
    if (!file.Read(start, frameStart, sizeof frameStart)) {
        return std::nullopt;
    }
    const std::optional<Mp3Frame> first = ParseMp3Frame(frameStart);
    if (!first) {
        return std::nullopt;
    }
    const VbrCounts declared = ReadVbrCounts(frameStart, *first);
    // The stream's bytes run from its first frame on; tags at the end only add to them.
    if (declared.Bytes) {
        if (auto shortfall = Short(*declared.Bytes, file.Size() - start)) {
            return shortfall;
        }
    }
    const std::int64_t audioEnd = EndBeforeId3v1Tag(file);
    const Mp3Walk present = WalkMp3Frames(file, start, audioEnd);
    // Writers differ on whether the header's own frame is counted, so it is not held against
    // the file. Frames lost to damage in the middle are the decoder's to report.
    if (declared.Frames && !present.Damaged && *declared.Frames > present.Frames) {
        return TTruncation{"frames", *declared.Frames,
                           std::max<std::int64_t>(present.Frames - 1, 0)};
    }
    if (present.CutFrameStart) {
        return Short(present.CutFrameEnd - start, audioEnd - start);
    }
    return std::nullopt;
}

} // namespace

std::optional<TTruncation> FindTruncation(TFileBytes& file) {
    unsigned char head[12];
    if (!file.Read(0, head, sizeof head)) {
        return std::nullopt;
    }
    if (Tag(head, "RIFF") && (Tag(head + 8, "WAVE") || Tag(head + 8, "AVI "))) {
        return RiffShortfall(file, Tag(head + 8, "WAVE"));
    }
    if (IsoFirstBox(head + 4)) {
        return BoxShortfall(file);
    }
    if (std::memcmp(head, "ID3", 3) == 0 || ParseMp3Frame(head)) {
        return Mp3Shortfall(file);
    }
    return std::nullopt;
}
