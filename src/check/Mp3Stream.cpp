#include "check/Mp3Stream.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "check/Mp3Frames.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool Tag(const unsigned char* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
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

std::optional<TTruncation> Short(std::int64_t declared, std::int64_t present) {
    if (declared <= present) {
        return std::nullopt;
    }
    return TTruncation{"bytes", declared, present};
}

std::optional<TTruncation> Shortfall(const VbrCounts& declared, const Mp3Walk& present,
                                     std::int64_t start, std::int64_t audioEnd,
                                     std::int64_t fileSize) {
    // The stream's bytes run from its first frame on; tags at the end only add to them.
    if (declared.Bytes) {
        if (auto shortfall = Short(*declared.Bytes, fileSize - start)) {
            return shortfall;
        }
    }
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

std::optional<TCheckError> Fault(const Mp3Walk& walk) {
    const std::optional<std::int64_t> crc = walk.FailedCrcFrame;
    const std::optional<std::int64_t> gap = walk.FirstBreak;
    if (crc && (!gap || *crc < *gap)) {
        return ErrorAtByte(*crc, "the frame at byte " + GroupedNumber(*crc) + " fails its CRC");
    }
    if (gap) {
        return ErrorAtByte(*gap, "the frames break off at byte " + GroupedNumber(*gap));
    }
    return std::nullopt;
}

} // namespace

TFormatFindings FindMp3Faults(TFileBytes& file) {
    const std::int64_t start = Id3v2Length(file);
    // A file too short for a VBR header still has its frames walked.
    unsigned char frameStart[64] = {};
    const auto present = static_cast<std::size_t>(
        std::clamp<std::int64_t>(file.Size() - start, 0, sizeof frameStart));
    if (present < 4 || !file.Read(start, frameStart, present)) {
        return {};
    }
    const std::optional<Mp3Frame> first = ParseMp3Frame(frameStart);
    if (!first) {
        return {};
    }
    const std::int64_t audioEnd = EndBeforeId3v1Tag(file);
    const Mp3Walk walk = WalkMp3Frames(file, start, audioEnd);
    return {Shortfall(ReadVbrCounts(frameStart, *first), walk, start, audioEnd, file.Size()),
            Fault(walk)};
}
