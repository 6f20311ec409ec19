#include "check/FlacFrames.h"

#include "check/FileBytes.h"
#include "check/FlacAudioMd5.h"
#include "check/FormatCrc.h"
#include "check/Mp3Frames.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t LongestHeader = 16;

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

// Whether the first four bytes are a frame's sync code and fields without reserved values.
bool FixedFieldsValid(const unsigned char* h) {
    const bool sync = h[0] == 0xFF && (h[1] & 0xFE) == 0xF8;
    const bool blockSize = (h[2] >> 4) != 0;
    const bool sampleRate = (h[2] & 0x0F) != 0x0F;
    const bool channels = (h[3] >> 4) < 11;
    const bool sampleSize = ((h[3] >> 1) & 7) != 3 && (h[3] & 1) == 0;
    return sync && blockSize && sampleRate && channels && sampleSize;
}

// The bytes that the block size and sample rate codes add after the coded number.
std::size_t ExtraFieldsLength(const unsigned char* h) {
    const unsigned blockSizeCode = h[2] >> 4;
    const unsigned sampleRateCode = h[2] & 0x0F;
    std::size_t length = blockSizeCode == 6 ? 1 : blockSizeCode == 7 ? 2 : 0;
    if (sampleRateCode == 12) {
        length += 1;
    } else if (sampleRateCode == 13 || sampleRateCode == 14) {
        length += 2;
    }
    return length;
}

// Whether a frame header starts at h (count bytes there) whose CRC-8 is right.
bool IsFrameHeader(const unsigned char* h, std::size_t count) {
    if (count < 6 || !FixedFieldsValid(h)) {
        return false;
    }
    const std::size_t numberLength = CodedNumberLength(h[4]);
    if (numberLength == 0 || 4 + numberLength > count) {
        return false;
    }
    for (std::size_t i = 5; i < 4 + numberLength; ++i) {
        if ((h[i] & 0xC0) != 0x80) {
            return false;
        }
    }
    const std::size_t length = 4 + numberLength + ExtraFieldsLength(h);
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

// The CRC-16 run over the frames, frame by frame: a frame ends where the CRC comes out right at
// the start of the next frame header.
struct CrcRun {
    std::int64_t FrameStart = 0;
    std::uint16_t Crc = 0;
    // A header came up inside a frame whose CRC was not right there.
    bool LaterHeaderSeen = false;
    // Where each frame starts, the current one last.
    std::vector<std::int64_t> Frames{FrameStart};

    void Step(TFileBytes& file, std::int64_t offset, std::int64_t end, unsigned char byte) {
        if (offset > FrameStart + 1 && byte == 0xFF && FrameHeaderAt(file, offset, end)) {
            if (Crc == 0) {
                FrameStart = offset;
                Frames.push_back(offset);
            } else {
                LaterHeaderSeen = true;
            }
        }
        Crc = FlacCrc16::Update(Crc, &byte, 1);
    }
};

// Runs the CRC over the frames from first to end; a fault only when the file cannot be read.
std::optional<TCheckError> RunFrames(TFileBytes& file, std::int64_t first, std::int64_t end,
                                     CrcRun& run) {
    std::vector<unsigned char> block(64 * 1024);
    for (std::int64_t offset = first; offset < end;) {
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(block.size(), end - offset));
        if (!file.Read(offset, block.data(), count)) {
            return ErrorAtByte(offset, "the file cannot be read at byte " + GroupedNumber(offset));
        }
        for (std::size_t i = 0; i < count; ++i, ++offset) {
            run.Step(file, offset, end, block[i]);
        }
    }
    return std::nullopt;
}

// The audio against its MD5 signature, when the first metadata block is the STREAMINFO block
// that the specification puts there.
std::optional<TCheckError>
AudioMd5Mismatch(TFileBytes& file, const std::vector<std::int64_t>& frames, std::int64_t end) {
    constexpr std::size_t StreamInfoSize = 34;
    unsigned char block[4 + StreamInfoSize];
    if (!file.Read(4, block, sizeof block) || (block[0] & 0x7F) != 0 ||
        (block[1] << 16 | block[2] << 8 | block[3]) != StreamInfoSize) {
        return std::nullopt;
    }
    return FindAudioMd5Mismatch(file, block + 4, frames, end);
}

} // namespace

std::optional<TCheckError> FindFlacFault(TFileBytes& file) {
    std::optional<TCheckError> fault;
    const std::optional<std::int64_t> first = FirstFrame(file, fault);
    if (!first) {
        return fault;
    }
    const std::int64_t end = EndBeforeId3v1Tag(file, *first);
    if (*first < end && !FrameHeaderAt(file, *first, end)) {
        return ErrorAtByte(*first, "no FLAC frame where the audio starts, at byte " +
                                       GroupedNumber(*first));
    }
    CrcRun run{*first};
    if (std::optional<TCheckError> unreadable = RunFrames(file, *first, end, run)) {
        return unreadable;
    }
    if (run.Crc == 0) {
        return AudioMd5Mismatch(file, run.Frames, end);
    }
    const std::string at = GroupedNumber(run.FrameStart);
    return run.LaterHeaderSeen
               ? ErrorAtByte(run.FrameStart, "the frame at byte " + at + " fails its CRC")
               : ErrorAtByte(run.FrameStart,
                             "truncated: the last frame, at byte " + at + ", is cut short");
}
