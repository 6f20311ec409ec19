/*
 * Builds WAV, AVI, MP4 and MP3 byte strings whose headers declare a size or a frame count, and
 * checks the Truncation that FindFormatFaults reports for each: its unit, and the declared and
 * present amounts. Helpers compose the bytes from encoded sizes, boxes, chunks, frames and ID3v2
 * tags. Find writes each string to a temporary file and hands a TFileBytes over a fresh descriptor
 * to the rules. In each SizeCase an empty Unit means no truncation may be found.
 */
#include "check/FileBytes.h"
#include "check/FormatFaults.h"

#include <QTemporaryFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Low byte first, as RIFF sizes are stored: 0x90 gives 90 00 00 00.
std::string Le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// High byte first, as MP4 box sizes and the Xing and VBRI fields are stored.
std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The declared size and the body actually present are independent, so a box can claim more than
// the file holds; Box("ftyp", 16, 8) is exactly 16 bytes.
std::string Box(const char* type, std::uint32_t size, std::size_t bodyPresent) {
    return Be32(size) + type + std::string(bodyPresent, '\0');
}

// The header takes 44 bytes (12 RIFF, 24 fmt, 8 data header), and the RIFF size counts from byte
// 8: with 100 samples it is 4 + 24 + 8 + 100 = 136, so Wave(136, 100, 60) declares 144 bytes but
// holds 104.
std::string Wave(std::uint32_t riffSize, std::uint32_t dataSize, std::size_t samplesPresent) {
    std::string format = "fmt " + Le32(16) + std::string(16, '\1');
    return "RIFF" + Le32(riffSize) + "WAVE" + format + "data" + Le32(dataSize) +
           std::string(samplesPresent, '\2');
}

// An MPEG-1 layer III stereo frame of 128 kbit/s at 44.1 kHz: 417 bytes.
std::string Mp3Frame(const std::string& vbrHeader = "") {
    std::string frame("\xFF\xFB\x90\x00", 4);
    // The 32 zero bytes of side information put the VBR header at byte 36 of the frame.
    frame += std::string(32, '\0') + vbrHeader;
    // Pads with zeros to the 417 bytes the header stands for.
    frame.resize(417, '\0');
    return frame;
}

// Plain frames, with no VBR header among them.
std::string Frames(int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) {
        frames += Mp3Frame();
    }
    return frames;
}

// An ID3v2 tag of bodySize bytes in front of the audio; with a footer, 10 bytes more.
std::string Id3Tag(std::uint32_t bodySize, bool footer = false) {
    // An ID3v2.4 header; flag 0x10 announces a footer.
    std::string tag("ID3\x04\x00", 5);
    tag += static_cast<char>(footer ? 0x10 : 0x00);
    // The size as four 7-bit bytes, highest first: 2502 gives 00 00 13 46.
    for (int shift = 21; shift >= 0; shift -= 7) {
        tag += static_cast<char>((bodySize >> shift) & 0x7F);
    }
    tag += std::string(bodySize, 'T');
    // The footer is "3DI" followed by the header's version, flags and size bytes.
    return footer ? tag + "3DI" + tag.substr(3, 7) : tag;
}

std::optional<TTruncation> Find(const std::string& bytes) {
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Flushing puts the bytes on disk before the file is opened again by its name.
    file.flush();
    const int fd = ::open(file.fileName().toLocal8Bit().constData(), O_RDONLY);
    TFileBytes reader(fd, static_cast<std::int64_t>(bytes.size()));
    // Only the truncation is compared; any other findings are ignored here.
    std::optional<TTruncation> found = FindFormatFaults(reader).Truncation;
    ::close(fd);
    return found;
}

struct SizeCase {
    const char* Name;
    std::string Bytes;
    // Expected shortfall: unit empty for none.
    std::string Unit;
    // Declared and Present are counted in Unit, bytes or frames.
    std::int64_t Declared;
    std::int64_t Present;
};

// Makes test output show the case's name instead of a dump of its bytes.
void PrintTo(const SizeCase& param, std::ostream* out) {
    *out << param.Name;
}

class DeclaredSize : public testing::TestWithParam<SizeCase> {};

TEST_P(DeclaredSize, FindsTheShortfallOfTheHeaders) {
    const SizeCase& c = GetParam();
    const std::optional<TTruncation> found = Find(c.Bytes);
    if (c.Unit.empty()) {
        // The streamed values are evaluated only when the expectation fails, and found then holds
        // a value.
        EXPECT_FALSE(found) << found->Declared << " " << found->Present;
        return;
    }
    // Stops before found is dereferenced.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Unit, c.Unit);
    EXPECT_EQ(found->Declared, c.Declared);
    EXPECT_EQ(found->Present, c.Present);
}

// Flag 1 carries a frame count of 10 that leaves out the frame holding the header, so that frame
// plus 10 plain frames is whole.
const std::string XingFrames = "Xing" + Be32(1) + Be32(10);
// Flag 2 carries a byte count that includes the header's own frame: 11 × 417 matches that frame
// plus 10 plain ones.
const std::string XingBytes = "Xing" + Be32(2) + Be32(11 * 417);
// Six zero bytes come before the byte count and the frame count.
const std::string Vbri = std::string("VBRI") + std::string(6, '\0') + Be32(11 * 417) + Be32(10);

// In the AVI case the first RIFF takes 20 bytes and the second declares 100, giving 20 + 108; in
// the large-size MP4 case a size of 1 means that a 64-bit size, here 2^32, follows the type.
INSTANTIATE_TEST_SUITE_P(
    Headers, DeclaredSize,
    testing::Values(
        SizeCase{"WholeWave", Wave(36 + 100, 100, 100), "", 0, 0},
        SizeCase{"WaveShortOfItsRiffSize", Wave(36 + 100, 100, 60), "bytes", 144, 104},
        // The RIFF size agrees with the file, the data chunk does not.
        SizeCase{"WaveDataChunkPastTheEnd", Wave(36 + 60, 100, 60), "bytes", 144, 104},
        SizeCase{"WaveOfUnknownSizes", Wave(0xFFFFFFFF, 0xFFFFFFFF, 60), "", 0, 0},
        SizeCase{"AviSecondPartCutShort",
                 "RIFF" + Le32(4 + 8) + "AVI " + std::string(8, '\0') + "RIFF" + Le32(100) +
                     "AVIX" + std::string(10, '\0'),
                 "bytes", 20 + 108, 20 + 22},
        SizeCase{"WholeMp4", Box("ftyp", 16, 8) + Box("mdat", 108, 100) + Box("moov", 8, 0), "", 0,
                 0},
        SizeCase{"Mp4BoxPastTheEnd", Box("ftyp", 16, 8) + Box("mdat", 1000, 100), "bytes", 1016,
                 124},
        SizeCase{"Mp4LargeSizeBoxPastTheEnd",
                 Box("ftyp", 16, 8) + Be32(1) + "mdat" + Be32(1) + Be32(0) + std::string(50, '\0'),
                 "bytes", 16 + (std::int64_t{1} << 32), 16 + 66},
        SizeCase{"Mp4LastBoxToTheEnd", Box("ftyp", 16, 8) + Box("mdat", 0, 100), "", 0, 0},
        SizeCase{"WholeMp3ByFrames", Mp3Frame(XingFrames) + Frames(10), "", 0, 0},
        SizeCase{"Mp3ShortOfItsFrames", Mp3Frame(XingFrames) + Frames(6), "frames", 10, 6},
        SizeCase{"Mp3LastFrameCutOff", Mp3Frame(XingFrames) + Frames(8) + Frames(1).substr(0, 99),
                 "frames", 10, 8},
        // Without a VBR header the frames alone show a cut, also in front of an ID3v1 tag.
        SizeCase{"CbrMp3LastFrameCutOff", Frames(8) + Frames(1).substr(0, 99), "bytes", 9 * 417,
                 8 * 417 + 99},
        SizeCase{"CbrMp3WithAnId3v1Tag", Frames(8) + "TAG" + std::string(125, 't'), "", 0, 0},
        SizeCase{"CbrMp3CutOffBeforeAnId3v1Tag",
                 Frames(8) + Frames(1).substr(0, 99) + "TAG" + std::string(125, 't'), "bytes",
                 9 * 417, 8 * 417 + 99},
        SizeCase{"Mp3WithDamageInTheMiddleIsNoTruncation",
                 Mp3Frame(XingFrames) + Frames(3) + std::string(900, '\x55') + Frames(3), "", 0, 0},
        SizeCase{"WholeMp3ByBytes",
                 "ID3\x04" + std::string(5, '\0') + "\x0A" + std::string(10, '\0') +
                     Mp3Frame(XingBytes) + Frames(10),
                 "", 0, 0},
        SizeCase{"Mp3ShortOfItsBytes", Mp3Frame(XingBytes) + Frames(5), "bytes", 11 * 417, 6 * 417},
        // A tag is no audio: one as long as the missing frames must not hide them.
        SizeCase{"Mp3ShortOfItsBytesBehindATag", Id3Tag(6 * 417) + Mp3Frame(XingBytes) + Frames(4),
                 "bytes", 11 * 417, 5 * 417},
        SizeCase{"Mp3ShortOfItsBytesBehindATagWithAFooter",
                 Id3Tag(6 * 417, true) + Mp3Frame(XingBytes) + Frames(4), "bytes", 11 * 417,
                 5 * 417},
        SizeCase{"Mp3ShortOfItsFramesBehindATag",
                 Id3Tag(6 * 417) + Mp3Frame(XingFrames) + Frames(6), "frames", 10, 6},
        SizeCase{"Mp3ShortOfItsVbriCounts", Mp3Frame(Vbri) + Frames(4), "bytes", 11 * 417, 5 * 417},
        SizeCase{"PlainText", "Shopping list\neggs\n", "", 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

} // namespace
