#include "check/FormatFaults.h"

#include "check/FileBytes.h"
#include "check/FlacFrames.h"
#include "check/Mp3Frames.h"
#include "check/OggPages.h"

#include <cstring>
#include <limits>
#include <string>

namespace {

// MP3: from the first frame on, frames follow each other to the end of the audio, and layer III
// frames with a CRC match it. A cut last frame is a truncation, found with the declared sizes.
// The rules hold only for a file whose audio starts with a frame right after its tag: behind an
// ID3v2 tag may stand other audio (FLAC, AAC), in whose data sync patterns come up by chance.
std::optional<TCheckError> FindMp3Fault(TFileBytes& file) {
    const std::int64_t first = Id3v2Length(file);
    if (!Mp3FrameAt(file, first)) {
        return std::nullopt;
    }
    const Mp3Walk walk = WalkMp3Frames(file, first, EndBeforeId3v1Tag(file));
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

std::optional<TCheckError> FindFormatFault(TFileBytes& file) {
    unsigned char magic[4];
    if (!file.Read(0, magic, sizeof magic)) {
        return std::nullopt;
    }
    if (std::memcmp(magic, "OggS", 4) == 0) {
        return FindOggFault(file);
    }
    if (std::memcmp(magic, "fLaC", 4) == 0) {
        return FindFlacFault(file);
    }
    if (std::memcmp(magic, "ID3", 3) == 0 || ParseMp3Frame(magic)) {
        return FindMp3Fault(file);
    }
    return std::nullopt;
}

std::optional<TCheckError> EarlierError(const std::optional<TCheckError>& a,
                                        const std::optional<TCheckError>& b) {
    if (!a || !b) {
        return a ? a : b;
    }
    const auto place = [](const TCheckError& error) {
        return error.Byte < 0 ? std::numeric_limits<std::int64_t>::max() : error.Byte;
    };
    return place(*b) < place(*a) ? b : a;
}
