#include "check/DeclaredSize.h"

#include "check/FileBytes.h"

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

struct Mp3Frame {
    int Length = 0;
    // Where the VBR header would start in this frame.
    int XingOffset = 0;
};

// Parses an MPEG audio frame header; nothing for a header that is not one or a free-format
// frame, whose length the header does not give.
std::optional<Mp3Frame> ParseMp3Frame(const unsigned char* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) {
        return std::nullopt;
    }
    const int version = (h[1] >> 3) & 3; // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layer = (h[1] >> 1) & 3;   // 3: layer I, 2: layer II, 1: layer III
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return std::nullopt;
    }
    static const int bitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int layerIndex = 3 - layer; // 0: I, 1: II, 2: III
    const int bitrate = bitrates[mpeg1 ? 0 : 1][layerIndex][bitrateIndex] * 1000;
    const int rate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    Mp3Frame frame;
    if (layerIndex == 0) {
        frame.Length = (12 * bitrate / rate + padding) * 4;
    } else if (layerIndex == 2 && !mpeg1) {
        frame.Length = 72 * bitrate / rate + padding;
    } else {
        frame.Length = 144 * bitrate / rate + padding;
    }
    const bool mono = (h[3] >> 6) == 3;
    frame.XingOffset = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    return frame;
}

std::int64_t Id3v2Length(TFileBytes& file) {
    unsigned char tag[10];
    if (!file.Read(0, tag, 10) || std::memcmp(tag, "ID3", 3) != 0) {
        return 0;
    }
    const std::int64_t body =
        (tag[6] & 0x7F) << 21 | (tag[7] & 0x7F) << 14 | (tag[8] & 0x7F) << 7 | (tag[9] & 0x7F);
    return 10 + body + ((tag[5] & 0x10) ? 10 : 0);
}

std::optional<Mp3Frame> FrameAt(TFileBytes& file, std::int64_t offset) {
    unsigned char header[4];
    if (!file.Read(offset, header, 4)) {
        return std::nullopt;
    }
    return ParseMp3Frame(header);
}

struct FrameCount {
    std::int64_t Frames = 0;
    // Whether damage between the frames was stepped over.
    bool Damaged = false;
};

// Whole frames from offset on. Damage in the middle is stepped over to the next frame that
// another follows.
FrameCount CountMp3Frames(TFileBytes& file, std::int64_t offset) {
    FrameCount count;
    while (offset + 4 <= file.Size()) {
        const std::optional<Mp3Frame> frame = FrameAt(file, offset);
        if (frame && offset + frame->Length <= file.Size()) {
            ++count.Frames;
            offset += frame->Length;
            continue;
        }
        if (frame) {
            break; // a frame cut off by the end of the file
        }
        count.Damaged = true;
        ++offset;
        while (offset + 4 <= file.Size()) {
            const std::optional<Mp3Frame> candidate = FrameAt(file, offset);
            if (candidate && (offset + candidate->Length == file.Size() ||
                              FrameAt(file, offset + candidate->Length))) {
                break;
            }
            ++offset;
        }
    }
    return count;
}

// MP3: the VBR header in the first frame counts the stream's frames and bytes.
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
    std::optional<std::int64_t> declaredFrames;
    std::optional<std::int64_t> declaredBytes;
    const unsigned char* xing = frameStart + first->XingOffset;
    const unsigned char* vbri = frameStart + 36;
    if (Tag(xing, "Xing") || Tag(xing, "Info")) {
        const std::uint32_t flags = Be32(xing + 4);
        const unsigned char* field = xing + 8;
        if (flags & 1) {
            declaredFrames = Be32(field);
            field += 4;
        }
        if (flags & 2) {
            declaredBytes = Be32(field);
        }
    } else if (Tag(vbri, "VBRI")) {
        declaredBytes = Be32(vbri + 10);
        declaredFrames = Be32(vbri + 14);
    } else {
        return std::nullopt;
    }
    // The stream's bytes run from its first frame on; tags at the end only add to them.
    if (declaredBytes) {
        if (auto shortfall = Short(*declaredBytes, file.Size() - start)) {
            return shortfall;
        }
    }
    if (declaredFrames) {
        // Writers differ on whether the header's own frame is counted, so it is not held
        // against the file. Frames lost to damage in the middle are the decoder's to report.
        const FrameCount present = CountMp3Frames(file, start + first->Length);
        if (!present.Damaged && *declaredFrames > present.Frames + 1) {
            return TTruncation{"frames", *declaredFrames, present.Frames};
        }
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
