#pragma once

#include <cstdint>
#include <optional>

class TFileBytes;

// MPEG audio (MP3, MP2, MP1) frames, by the header fields of ISO/IEC 11172-3 and 13818-3.
struct Mp3Frame {
    int Length = 0;
    // Where the VBR header would start in this frame: after the header, the CRC when there is
    // one, and the side information.
    int XingOffset = 0;
    // A layer III frame with a CRC-16 over the header's last two bytes and the side information.
    bool CheckedLayer3 = false;
    int SideInfoLength = 0;
};

// Parses a frame header; nothing for bytes that are not one, or for a free-format frame, whose
// length the header does not give.
std::optional<Mp3Frame> ParseMp3Frame(const unsigned char* h);
std::optional<Mp3Frame> Mp3FrameAt(TFileBytes& file, std::int64_t offset);
// The first frame at or after offset that another frame follows, or that ends at end; end when
// there is none.
std::int64_t NextConfirmedMp3Frame(TFileBytes& file, std::int64_t offset, std::int64_t end);
// Whether a layer III frame's stored CRC matches its header and side information; true for a
// frame cut short, which is reported as such.
bool Mp3CrcHolds(TFileBytes& file, std::int64_t offset, const Mp3Frame& frame);

// The ID3v2 tag at the start of the file, footer included; 0 without one.
std::int64_t Id3v2Length(TFileBytes& file);
// Where the audio ends: before an ID3v1 tag at the end of the file, when one lies wholly at or
// after from. MP3 files end with one, and taggers append one to FLAC files too.
std::int64_t EndBeforeId3v1Tag(TFileBytes& file, std::int64_t from = 0);

// The frames from offset to end, header to header.
struct Mp3Walk {
    std::int64_t Frames = 0;
    // Bytes that are no frame were stepped over, to the next frame that another follows or to
    // the end.
    bool Damaged = false;
    // The first such stretch that frames follow again: the frames break off there.
    std::optional<std::int64_t> FirstBreak;
    // A frame whose length runs past the end: where it starts and where it would end.
    std::optional<std::int64_t> CutFrameStart;
    std::int64_t CutFrameEnd = 0;
    // The first layer III frame whose CRC-16 is wrong.
    std::optional<std::int64_t> FailedCrcFrame;
};
Mp3Walk WalkMp3Frames(TFileBytes& file, std::int64_t offset, std::int64_t end);
