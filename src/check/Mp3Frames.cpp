/*
 * Finds and checks MPEG audio frames in a file read through TFileBytes. ParseMp3Frame decodes a
 * 4-byte header into the frame's length and CRC layout, and Mp3FrameAt reads one header from the
 * file. WalkMp3Frames steps from header to header, using NextConfirmedMp3Frame to find its footing
 * again after damage and Mp3CrcHolds to test protected layer III frames. Id3v2Length and
 * EndBeforeId3v1Tag give the byte range the walk should cover.
 */
#include "check/Mp3Frames.h"

#include "check/FileBytes.h"
#include "check/FormatCrc.h"

#include <cstring>

namespace {

constexpr std::int64_t Id3v1Size = 128;
// The CRC-16 of MPEG audio starts from all ones.
constexpr std::uint16_t Mp3CrcStart = 0xFFFF;

// The sync code, and no reserved or free-format value in the version, layer, bit rate and
// sample rate fields.
bool HeaderFieldsValid(const unsigned char* h) {
    // Version 1, layer 0, bit-rate indexes 0 and 15 and rate index 3 are rejected, and FrameLength
    // relies on that to index its tables safely.
    const int version = (h[1] >> 3) & 3;
    const int layer = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const bool sync = h[0] == 0xFF && (h[1] & 0xE0) == 0xE0;
    return sync && version != 1 && layer != 0 && bitrateIndex != 0 && bitrateIndex != 15 &&
           rateIndex != 3;
}

// The frame's length in bytes, from a header whose fields are valid.
int FrameLength(const unsigned char* h) {
    // The first half is MPEG 1 and the second is MPEG 2 and 2.5, each split by layer I, II and
    // III, in kbit/s.
    static const int bitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int rates[3] = {44100, 48000, 32000};
    const int version = (h[1] >> 3) & 3;
    const bool mpeg1 = version == 3;
    const int layerIndex = 3 - ((h[1] >> 1) & 3);
    const int bitrate = bitrates[mpeg1 ? 0 : 1][layerIndex][h[2] >> 4] * 1000;
    // The sample rate halves for MPEG 2 and quarters for MPEG 2.5: rate index 0 gives 44100, 22050
    // or 11025 Hz.
    const int rate = rates[(h[2] >> 2) & 3] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (h[2] >> 1) & 1;
    if (layerIndex == 0) {
        return (12 * bitrate / rate + padding) * 4;
    }
    // An MPEG 1 layer III frame at 128 kbit/s and 44100 Hz without padding is 144 * 128000 / 44100
    // = 417 bytes, after integer division.
    const int slotsPerRate = layerIndex == 2 && !mpeg1 ? 72 : 144;
    return slotsPerRate * bitrate / rate + padding;
}

} // namespace

std::optional<Mp3Frame> ParseMp3Frame(const unsigned char* h) {
    if (!HeaderFieldsValid(h)) {
        return std::nullopt;
    }
    const int version = (h[1] >> 3) & 3;          // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
    const int layerIndex = 3 - ((h[1] >> 1) & 3); // 0: I, 1: II, 2: III
    const bool mpeg1 = version == 3;
    const bool mono = (h[3] >> 6) == 3;
    const bool protectedByCrc = (h[1] & 1) == 0;
    Mp3Frame frame;
    frame.Length = FrameLength(h);
    frame.SideInfoLength = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    frame.CheckedLayer3 = protectedByCrc && layerIndex == 2;
    // For example, MPEG 1 stereo without a CRC gives 4 + 0 + 32 = 36.
    frame.XingOffset = 4 + (protectedByCrc ? 2 : 0) + frame.SideInfoLength;
    return frame;
}

// A lone sync pattern in damaged data is not enough. A candidate counts only when a valid header
// stands where it ends, or when it ends exactly at end. The scan moves one byte at a time.
std::int64_t NextConfirmedMp3Frame(TFileBytes& file, std::int64_t offset, std::int64_t end) {
    for (; offset + 4 <= end; ++offset) {
        const std::optional<Mp3Frame> candidate = Mp3FrameAt(file, offset);
        if (candidate &&
            (offset + candidate->Length == end || Mp3FrameAt(file, offset + candidate->Length))) {
            return offset;
        }
    }
    return end;
}

bool Mp3CrcHolds(TFileBytes& file, std::int64_t offset, const Mp3Frame& frame) {
    // Room for the 4-byte header, the 2-byte stored CRC and at most 32 bytes of side information.
    unsigned char bytes[6 + 32];
    const auto count = static_cast<std::size_t>(6 + frame.SideInfoLength);
    if (!file.Read(offset, bytes, count)) {
        return true; // a frame cut short is reported as such
    }
    // The CRC runs over the header's third and fourth bytes and then the side information. It
    // skips the sync bytes and the stored value at bytes 4 and 5.
    std::uint16_t crc = FlacCrc16::Update(Mp3CrcStart, bytes + 2, 2);
    crc = FlacCrc16::Update(crc, bytes + 6, static_cast<std::size_t>(frame.SideInfoLength));
    return crc == (bytes[4] << 8 | bytes[5]);
}

std::optional<Mp3Frame> Mp3FrameAt(TFileBytes& file, std::int64_t offset) {
    unsigned char header[4];
    if (!file.Read(offset, header, 4)) {
        return std::nullopt;
    }
    return ParseMp3Frame(header);
}

std::int64_t Id3v2Length(TFileBytes& file) {
    unsigned char tag[10];
    if (!file.Read(0, tag, 10) || std::memcmp(tag, "ID3", 3) != 0) {
        return 0;
    }
    // The size is stored in four bytes of 7 bits each: 00 00 02 01 gives 2 << 7 | 1 = 257, or 267
    // with the 10-byte header. Flag 0x10 adds a 10-byte footer.
    const std::int64_t body =
        (tag[6] & 0x7F) << 21 | (tag[7] & 0x7F) << 14 | (tag[8] & 0x7F) << 7 | (tag[9] & 0x7F);
    return 10 + body + ((tag[5] & 0x10) ? 10 : 0);
}

std::int64_t EndBeforeId3v1Tag(TFileBytes& file, std::int64_t from) {
    unsigned char tag[3];
    // The tag is taken only if all 128 of its bytes lie at or after from; otherwise the audio runs
    // to the file's end.
    if (file.Size() - from >= Id3v1Size && file.Read(file.Size() - Id3v1Size, tag, 3) &&
        std::memcmp(tag, "TAG", 3) == 0) {
        return file.Size() - Id3v1Size;
    }
    return file.Size();
}

Mp3Walk WalkMp3Frames(TFileBytes& file, std::int64_t offset, std::int64_t end) {
    Mp3Walk walk;
    while (offset + 4 <= end) {
        const std::optional<Mp3Frame> frame = Mp3FrameAt(file, offset);
        if (!frame) {
            walk.Damaged = true;
            // Resumes at the next confirmed frame. When there is none, next is end and the loop
            // stops.
            const std::int64_t next = NextConfirmedMp3Frame(file, offset + 1, end);
            // Only damage that frames follow counts as a break; junk that runs to the end sets
            // only Damaged.
            if (next + 4 <= end && !walk.FirstBreak) {
                walk.FirstBreak = offset;
            }
            offset = next;
            continue;
        }
        // A frame that overruns end stops the walk and is not counted.
        if (offset + frame->Length > end) {
            walk.CutFrameStart = offset;
            walk.CutFrameEnd = offset + frame->Length;
            break;
        }
        // Only the first failing frame is recorded, and CRCs are no longer read once one has
        // failed.
        if (frame->CheckedLayer3 && !walk.FailedCrcFrame && !Mp3CrcHolds(file, offset, *frame)) {
            walk.FailedCrcFrame = offset;
        }
        ++walk.Frames;
        offset += frame->Length;
    }
    return walk;
}
