#include "check/FlacFrames.h"

#include "check/FileBytes.h"
#include "check/FormatCrc.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t LongestHeader = 16;
constexpr std::int64_t Id3v1Size = 128;

// The length of the UTF-8-like coded frame or sample number that starts with lead; 0 when the
// byte cannot start one.
std::size_t CodedNumberLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    for (std::size_t length = 2; length <= 7; ++length) {
        const auto mask = static_cast<unsigned char>(0xFF << (7 - length));
        const auto pattern = static_cast<unsigned char>(mask << 1);
        if ((lead & mask) == pattern) {
            return length;
        }
    }
    return 0;
}

// Whether a frame header starts at h (count bytes there) whose CRC-8 is right.
bool IsFrameHeader(const unsigned char* h, std::size_t count) {
    if (count < 6 || h[0] != 0xFF || (h[1] & 0xFE) != 0xF8) {
        return false;
    }
    const unsigned blockSizeCode = h[2] >> 4;
    const unsigned sampleRateCode = h[2] & 0x0F;
    if (blockSizeCode == 0 || sampleRateCode == 0x0F || (h[3] >> 4) >= 11 ||
        ((h[3] >> 1) & 7) == 3 || (h[3] & 1) != 0) {
        return false;
    }
    const std::size_t numberLength = CodedNumberLength(h[4]);
    if (numberLength == 0) {
        return false;
    }
    std::size_t length = 4 + numberLength;
    length += blockSizeCode == 6 ? 1 : blockSizeCode == 7 ? 2 : 0;
    length += sampleRateCode == 12 ? 1 : (sampleRateCode == 13 || sampleRateCode == 14) ? 2 : 0;
    for (std::size_t i = 5; i < 4 + numberLength; ++i) {
        if (i >= count || (h[i] & 0xC0) != 0x80) {
            return false;
        }
    }
    return length < count && FlacCrc8::Update(0, h, length + 1) == 0;
}

// Where the frames start, past "fLaC" and the metadata blocks; none when the file is not FLAC.
// A block that runs past the end of the file is a fault of its own.
std::optional<std::int64_t> FirstFrame(TFileBytes& file, std::optional<TCheckError>& fault) {
    unsigned char head[4];
    if (!file.Read(0, head, 4) || std::memcmp(head, "fLaC", 4) != 0) {
        return std::nullopt;
    }
    std::int64_t offset = 4;
    bool last = false;
    while (!last && file.Read(offset, head, 4)) {
        last = (head[0] & 0x80) != 0;
        offset += 4 + (head[1] << 16 | head[2] << 8 | head[3]);
    }
    // A block's length may point past the end: the fault is where the file ends.
    if (!last || offset > file.Size()) {
        fault = ErrorAtByte(file.Size(), "truncated: the file ends inside its metadata");
        return std::nullopt;
    }
    return offset;
}

bool FrameHeaderAt(TFileBytes& file, std::int64_t offset, std::int64_t end) {
    std::array<unsigned char, LongestHeader> header{};
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(LongestHeader, end - offset));
    return file.Read(offset, header.data(), count) && IsFrameHeader(header.data(), count);
}

} // namespace

std::optional<TCheckError> FindFlacFault(TFileBytes& file) {
    std::optional<TCheckError> fault;
    const std::optional<std::int64_t> first = FirstFrame(file, fault);
    if (!first) {
        return fault;
    }
    std::int64_t end = file.Size();
    unsigned char tag[3];
    if (end - *first >= Id3v1Size && file.Read(end - Id3v1Size, tag, 3) &&
        std::memcmp(tag, "TAG", 3) == 0) {
        end -= Id3v1Size;
    }
    if (*first < end && !FrameHeaderAt(file, *first, end)) {
        return ErrorAtByte(*first, "no FLAC frame where the audio starts, at byte " +
                                       GroupedNumber(*first));
    }
    std::int64_t frameStart = *first;
    bool laterHeaderSeen = false;
    std::uint16_t crc = 0;
    std::vector<unsigned char> block(64 * 1024);
    for (std::int64_t offset = *first; offset < end;) {
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(block.size(), end - offset));
        if (!file.Read(offset, block.data(), count)) {
            return ErrorAtByte(offset, "the file cannot be read at byte " + GroupedNumber(offset));
        }
        for (std::size_t i = 0; i < count; ++i, ++offset) {
            if (offset > frameStart + 1 && block[i] == 0xFF && FrameHeaderAt(file, offset, end)) {
                if (crc == 0) {
                    frameStart = offset;
                } else {
                    laterHeaderSeen = true;
                }
            }
            crc = FlacCrc16::Update(crc, &block[i], 1);
        }
    }
    if (crc == 0) {
        return std::nullopt;
    }
    return laterHeaderSeen
               ? ErrorAtByte(frameStart,
                             "the frame at byte " + GroupedNumber(frameStart) + " fails its CRC")
               : ErrorAtByte(frameStart, "truncated: the last frame, at byte " +
                                             GroupedNumber(frameStart) + ", is cut short");
}
