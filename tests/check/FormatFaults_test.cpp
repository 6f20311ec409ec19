#include "FindingsOfBytes.h"
#include "SampleMedia.h"

#include "check/FileBytes.h"
#include "check/FormatCrc.h"
#include "check/FormatFaults.h"
#include "support/ReadWhole.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::optional<TCheckError> FaultIn(const std::string& bytes) {
    return FindingsOfBytes(bytes).Fault;
}

// The offsets of the Ogg pages in the file, from their capture patterns and sizes.
std::vector<std::size_t> OggPageStarts(const std::string& ogg) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0;) {
        starts.push_back(at);
        const auto segments = static_cast<unsigned char>(ogg[at + 26]);
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            size += static_cast<unsigned char>(ogg[at + 27 + i]);
        }
        at += size;
    }
    return starts;
}

struct FaultCase {
    const char* Name;
    const char* Sample;
    std::function<std::string(const std::string&)> Damage;
    const char* Expected; // the message's start; empty: no fault
};

std::string FlipMiddleByte(std::string bytes) {
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
    return bytes;
}

const FaultCase Cases[] = {
    {"WholeOgg", "whole.ogg", [](const std::string& b) { return b; }, ""},
    {"WholeFlac", "whole.flac", [](const std::string& b) { return b; }, ""},
    // Taggers append an ID3v1 tag to FLAC files; it is not a frame.
    {"FlacWithId3v1", "whole.flac",
     [](const std::string& b) { return b + "TAG" + std::string(125, 'x'); }, ""},
    {"OggBitFlipped", "whole.ogg", FlipMiddleByte, "the page at byte "},
    {"FlacBitFlipped", "whole.flac", FlipMiddleByte, "the frame at byte "},
    {"OggCutInAPage", "whole.ogg",
     [](const std::string& b) { return b.substr(0, b.size() * 6 / 10); },
     "truncated: the file ends inside the page"},
    {"FlacCutInAFrame", "whole.flac",
     [](const std::string& b) { return b.substr(0, b.size() - 7); }, "truncated: the last frame"},
    // A cut between two pages leaves whole pages only, and no end page.
    {"OggCutBetweenPages", "whole.ogg",
     [](const std::string& b) {
         return b.substr(0, OggPageStarts(b)[OggPageStarts(b).size() / 2]);
     },
     "truncated: the file ends without the stream's last page"},
    {"OggPageLeftOut", "whole.ogg",
     [](const std::string& b) {
         const std::vector<std::size_t> starts = OggPageStarts(b);
         const std::size_t page = starts.size() / 2;
         return b.substr(0, starts[page]) + b.substr(starts[page + 1]);
     },
     "pages are missing before byte "},
    {"OggZeroedHead", "whole.ogg", [](std::string b) { return b.replace(0, 64, 64, '\0'); }, ""},
};

class FormatFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(FormatFaults, FindsTheFirstFaultByTheFormatsOwnRules) {
    const FaultCase& c = GetParam();
    const std::string whole = ReadWhole(SampleMedia::Get().Path(c.Sample));
    ASSERT_GT(OggPageStarts(whole).size() + (whole.rfind("fLaC", 0) == 0 ? 10 : 0), 4u);
    const std::optional<TCheckError> fault = FaultIn(c.Damage(whole));
    if (std::string(c.Expected).empty()) {
        EXPECT_FALSE(fault.has_value()) << fault->Message;
        return;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->Message.rfind(c.Expected, 0), 0u) << fault->Message;
    EXPECT_GE(fault->Byte, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFaults, testing::ValuesIn(Cases),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// The checks against the published check values of the CRC catalogue, over "123456789":
// CRC-32 with Ogg's parameters is CRC-32/CKSUM without its final inversion, FLAC's are
// CRC-8/SMBUS and CRC-16/UMTS, and MPEG audio's CRC-16 is CRC-16/CMS.
TEST(FormatFaults, CrcsGiveTheCatalogueCheckValues) {
    const auto* digits = reinterpret_cast<const unsigned char*>("123456789");
    EXPECT_EQ(OggCrc::Update(0, digits, 9), ~0x765E7680u);
    EXPECT_EQ(FlacCrc8::Update(0, digits, 9), 0xF4);
    EXPECT_EQ(FlacCrc16::Update(0, digits, 9), 0xFEE8);
    EXPECT_EQ(FlacCrc16::Update(0xFFFF, digits, 9), 0xAEE7);
}

// MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz (417 bytes), each with its CRC-16 over
// the header's last two bytes and the 32 bytes of side information.
std::string CheckedMp3Frames(int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) {
        std::string frame("\xFF\xFA\x90\x44\0\0", 6);
        for (int b = 0; b < 32; ++b) {
            frame += static_cast<char>(i * 7 + b * 13);
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(frame.data());
        const std::uint16_t crc =
            FlacCrc16::Update(FlacCrc16::Update(0xFFFF, bytes + 2, 2), bytes + 6, 32);
        frame[4] = static_cast<char>(crc >> 8);
        frame[5] = static_cast<char>(crc & 0xFF);
        frame.resize(417, '\x5A');
        frames += frame;
    }
    return frames;
}

TEST(FormatFaults, Mp3FramesChainAndHoldTheirCrcs) {
    const std::string frames = CheckedMp3Frames(10);
    EXPECT_FALSE(FaultIn(frames).has_value());
    EXPECT_FALSE(FaultIn(frames + "TAG" + std::string(125, 't')).has_value());

    std::string flipped = frames;
    flipped[5 * 417 + 20] = static_cast<char>(flipped[5 * 417 + 20] ^ 1);
    std::optional<TCheckError> fault = FaultIn(flipped);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->Message, "the frame at byte 2,085 fails its CRC");
    EXPECT_EQ(fault->Byte, 5 * 417);

    // 4 KiB of zeros where frames were: the chain breaks there and takes up again after.
    std::string zeroed = frames;
    zeroed.replace(3 * 417 + 100, 1000, 1000, '\0');
    fault = FaultIn(zeroed);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->Message, "the frames break off at byte 1,668");

    // Padding after the last frame is no break.
    EXPECT_FALSE(FaultIn(frames + std::string(300, '\0')).has_value());
    // Behind an ID3v2 tag without a frame after it, the frames are no MP3 audio's: a FLAC
    // stream, whose data may hold sync patterns, is left alone.
    const std::string tagged = std::string("ID3\x04\0\0\0\0\0\x0A", 10) + std::string(10, 't');
    EXPECT_FALSE(FaultIn(tagged + "fLaC" + frames.substr(0, 500) + "junk" + frames).has_value());
}

TEST(FormatFaults, TheEarlierErrorIsTheOneNearerTheStart) {
    const TCheckError early{-1, 10, "early"};
    const TCheckError late{2.5, 900, "late"};
    const TCheckError nowhere{-1, -1, "nowhere"};
    EXPECT_EQ(EarlierError(late, early)->Message, "early");
    EXPECT_EQ(EarlierError(early, late)->Message, "early");
    EXPECT_EQ(EarlierError(nowhere, late)->Message, "late");
    EXPECT_EQ(EarlierError(std::nullopt, nowhere)->Message, "nowhere");
    EXPECT_FALSE(EarlierError(std::nullopt, std::nullopt).has_value());
}

} // namespace
