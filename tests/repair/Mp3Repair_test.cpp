#include "RepairFixture.h"
#include "StrategyRun.h"
#include "support/ReadWhole.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "check/FormatCrc.h"
#include "repair/Mp3Repair.h"

#include "MediaDamage.h"
#include "MediaMaker.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

namespace {

using Kind = TRepairOutcome::Kind;

std::vector<std::unique_ptr<TRepairStrategy>> Mp3Only() {
    std::vector<std::unique_ptr<TRepairStrategy>> strategies;
    strategies.push_back(std::make_unique<TMp3Repair>());
    return strategies;
}

const unsigned char* At(const std::string& bytes, std::size_t offset) {
    return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
}

void PutBe32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    PutBigEndian(reinterpret_cast<unsigned char*>(bytes.data()) + offset, value, 4);
}

// MPEG-1 layer III at 44.1 kHz, as the test files are: the frame length from the header alone,
// written out here so that the expectations do not come from the code under test.
std::size_t FrameLength(const std::string& bytes, std::size_t offset) {
    static const int kbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    const unsigned char b = bytes[offset + 2];
    return static_cast<std::size_t>(144 * kbps[b >> 4] * 1000 / 44100 + ((b >> 1) & 1));
}

// Equal bytes; otherwise the first place they differ, not the whole files.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    const auto differ =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (differ.first == actual.end() && differ.second == expected.end()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size()
           << ", first difference at byte " << (differ.first - actual.begin());
}

std::size_t Id3v2Size(const std::string& bytes) {
    return 10 +
           static_cast<std::size_t>(bytes[6] << 21 | bytes[7] << 14 | bytes[8] << 7 | bytes[9]);
}

// Where each frame of the file starts, walked header to header from after the ID3v2 tag up to
// end; the first is the Xing frame.
std::vector<std::size_t> FrameStarts(const std::string& bytes, std::size_t end) {
    std::vector<std::size_t> starts;
    for (std::size_t at = Id3v2Size(bytes);
         at + 4 <= end && static_cast<unsigned char>(bytes[at]) == 0xFF;
         at += FrameLength(bytes, at)) {
        if (at + FrameLength(bytes, at) > end) {
            break;
        }
        starts.push_back(at);
    }
    return starts;
}

// The Xing fields of a file written by FFmpeg's MP3 muxer: all four flags, then the LAME tag.
struct Xing {
    std::uint32_t Frames;
    std::uint32_t Bytes;
    std::vector<int> Toc;
    std::uint32_t MusicLength;
    bool TagCrcHolds;
};

Xing ReadXing(const std::string& bytes) {
    const std::size_t frame = Id3v2Size(bytes);
    const std::size_t xing = frame + 36;
    EXPECT_EQ(bytes.substr(xing, 8), std::string("Xing\0\0\0\x0F", 8));
    const std::size_t lame = xing + 120;
    return {
        Be32(At(bytes, xing + 8)), Be32(At(bytes, xing + 12)),
        std::vector<int>(At(bytes, xing + 16), At(bytes, xing + 116)), Be32(At(bytes, lame + 28)),
        LameCrc16::Update(0, At(bytes, frame), lame + 34 - frame) == Be16(At(bytes, lame + 34))};
}

// The table of contents as LAME and FFmpeg write it, from the frames' own places: entry i
// points after the audio frame at i percent of them, relative to the Xing frame.
std::vector<int> ExpectedToc(const std::vector<std::size_t>& frames, std::size_t end) {
    const std::size_t audio = frames.size() - 1;
    const double total = static_cast<double>(end - frames[0]);
    std::vector<int> toc{0};
    for (std::size_t i = 1; i < 100; ++i) {
        const std::size_t next = 1 + i * audio / 100 + 1;
        const std::size_t after = next < frames.size() ? frames[next] : end;
        toc.push_back(std::min(
            255, static_cast<int>(256.0 * static_cast<double>(after - frames[0]) / total)));
    }
    return toc;
}

// The file with its LAME tag's CRC-16 over the first bytes of the Xing frame holding: FFmpeg's
// muxer does not always leave it so, and the repair sets it.
std::string WithTagCrc(std::string bytes) {
    const std::size_t frame = Id3v2Size(bytes);
    const std::size_t crc = frame + 36 + 120 + 34;
    PutBigEndian(reinterpret_cast<unsigned char*>(bytes.data()) + crc,
                 LameCrc16::Update(0, At(bytes, frame), crc - frame), 2);
    return bytes;
}

class Mp3RepairTest : public RepairFixture {
protected:
    void SetUp() override {
        MakeMedia(Path("whole.mp3"), MediaKind::Mp3Vbr, 3.0);
        m_whole = WithTagCrc(ReadWhole(Path("whole.mp3")));
        Write(Path("whole.mp3"), m_whole);
    }

    // A run of the oracle program; its exit code and what it wrote.
    static std::pair<int, QString> Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    // FFmpeg decodes the file without a word.
    static bool DecodesCleanly(const std::string& path) {
        const auto [code, output] =
            Run("ffmpeg",
                {"-v", "error", "-nostdin", "-i", QString::fromStdString(path), "-f", "null", "-"});
        return code == 0 && output.trimmed().isEmpty();
    }

    std::string m_whole;
};

// The classic case: a VBR file whose Xing header counts frames it does not have. The header
// gets the true counts back, and the copy is the file as its encoder wrote it.
TEST_F(Mp3RepairTest, GivesAWrongXingCountItsTrueFrames) {
    std::string lying = m_whole;
    PutBe32(lying, Id3v2Size(lying) + 36 + 8, ReadXing(m_whole).Frames + 400);
    Write(Path("lying.mp3"), lying);
    ASSERT_EQ(Check(Path("lying.mp3")).Verdict, TCheckResult::Kind::Damaged);

    const TRepairOutcome outcome = Repair("lying.mp3", Mp3Only());
    EXPECT_EQ(outcome.Result, Kind::Repaired);
    const Xing xing = ReadXing(m_whole);
    ASSERT_EQ(outcome.Done.size(), 1u);
    EXPECT_EQ(outcome.Done[0].Message, MsgRepairDidVbrHeader);
    EXPECT_EQ(outcome.Done[0].Figures,
              (std::vector<std::string>{std::to_string(xing.Frames), std::to_string(xing.Bytes)}));
    EXPECT_TRUE(SameBytes(ReadWhole(Path("[Repaired]lying.mp3")), m_whole));
    EXPECT_TRUE(SameBytes(ReadWhole(Path("lying.mp3")), lying));
}

// A file cut inside a frame: the cut frame is dropped, and the Xing header counts the frames
// left, their bytes and their table of contents; the LAME tag's length and CRC follow.
TEST_F(Mp3RepairTest, DropsAFrameCutByTheEndAndCountsWhatIsLeft) {
    TruncateFile(Path("whole.mp3"), Path("cut.mp3"), 0.6);
    const std::string cut = ReadWhole(Path("cut.mp3"));
    const std::vector<std::size_t> frames = FrameStarts(m_whole, cut.size());
    const std::size_t end = frames.back() + FrameLength(m_whole, frames.back());
    ASSERT_LT(end, cut.size()) << "the cut falls between frames";

    const TRepairOutcome outcome = Repair("cut.mp3");
    EXPECT_EQ(outcome.Result, Kind::Repaired);
    ASSERT_EQ(outcome.Done.size(), 2u);
    EXPECT_EQ(outcome.Done[0].Message, MsgRepairDidResync);
    EXPECT_EQ(outcome.Done[0].Figures, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(outcome.Done[1].Message, MsgRepairDidVbrHeader);

    const std::string copy = ReadWhole(Path("[Repaired]cut.mp3"));
    ASSERT_EQ(copy.size(), end);
    const Xing xing = ReadXing(copy);
    EXPECT_EQ(xing.Frames, frames.size() - 1);
    EXPECT_EQ(xing.Bytes, end - frames[0]);
    EXPECT_EQ(xing.MusicLength, end - frames[0]);
    EXPECT_TRUE(xing.TagCrcHolds);
    EXPECT_EQ(xing.Toc, ExpectedToc(frames, end));
    // Only the Xing frame's bytes changed.
    EXPECT_TRUE(
        SameBytes(copy.substr(0, frames[0] + 36 + 8), m_whole.substr(0, frames[0] + 36 + 8)));
    EXPECT_TRUE(SameBytes(copy.substr(frames[1]), m_whole.substr(frames[1], end - frames[1])));
    EXPECT_TRUE(DecodesCleanly(Path("[Repaired]cut.mp3")));
}

// Junk between frames is dropped, with the frame before it, whose end the junk may have taken;
// ID3v2 at the start and APE and ID3v1 at the end are kept, and the Xing header counts the
// frames left.
TEST_F(Mp3RepairTest, DropsJunkBetweenFramesAndKeepsTheTags) {
    std::string ape("APETAGEX", 8);
    ape += std::string("\xD0\x07\0\0", 4) + std::string("\x20\0\0\0", 4) + std::string(16, '\0');
    const std::string tags = ape + "TAG" + std::string(125, 't');
    const std::vector<std::size_t> frames = FrameStarts(m_whole, m_whole.size());
    std::string junk(700, '\0');
    for (std::size_t i = 0; i < 300; ++i) {
        junk[i] = static_cast<char>(i % 200);
    }
    std::string junked = m_whole + tags;
    junked.insert(frames[40], junk);
    Write(Path("junked.mp3"), junked);

    const TRepairOutcome outcome = Repair("junked.mp3");
    EXPECT_EQ(outcome.Result, Kind::Repaired);
    const std::size_t lost = frames[40] - frames[39];
    ASSERT_EQ(outcome.Done.size(), 2u);
    EXPECT_EQ(outcome.Done[0].Message, MsgRepairDidResync);
    EXPECT_EQ(outcome.Done[0].Figures, (std::vector<std::string>{std::to_string(700 + lost), "0"}));
    const std::string copy = ReadWhole(Path("[Repaired]junked.mp3"));
    const Xing xing = ReadXing(copy);
    EXPECT_EQ(xing.Frames, ReadXing(m_whole).Frames - 1);
    EXPECT_EQ(xing.Bytes, ReadXing(m_whole).Bytes - lost);
    EXPECT_TRUE(
        SameBytes(copy.substr(frames[1]), m_whole.substr(frames[1], frames[39] - frames[1]) +
                                              m_whole.substr(frames[40]) + tags));
}

// mp3val, the anchor, finds nothing left to fix in a repaired copy.
TEST_F(Mp3RepairTest, LeavesMp3valNothingToFix) {
    const QString mp3val = QStandardPaths::findExecutable("mp3val");
    ASSERT_FALSE(mp3val.isEmpty()) << "mp3val (Debian package mp3val) is missing";
    TruncateFile(Path("whole.mp3"), Path("cut.mp3"), 0.7);
    ASSERT_EQ(Repair("cut.mp3").Result, Kind::Repaired);
    const auto [code, output] = Run(mp3val, {QString::fromStdString(Path("[Repaired]cut.mp3"))});
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(output.contains("WARNING")) << output.toStdString();
}

// The strategy on bytes of its own making, without the content check.
class Mp3StrategyTest : public RepairFixture {
protected:
    TRepairAnswer RepairBytes(const std::string& input, std::string& output,
                              const TCheckResult& before = {}) {
        Write(Path("in.mp3"), input);
        TMp3Repair repair;
        StrategyRun run = RunStrategy(repair, Path("in.mp3"), Path("out.mp3"), before);
        EXPECT_TRUE(run.Taken);
        output = run.Written;
        return run.Answer;
    }
};

// MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz (417 bytes); with a CRC, each holds its
// CRC-16 over the header's last two bytes and the 32 bytes of side information.
std::string Frames(int count, bool checked, int seed = 0) {
    std::string frames;
    for (int i = 0; i < count; ++i) {
        std::string frame(checked ? "\xFF\xFA\x90\x44\0\0" : "\xFF\xFB\x90\x44", checked ? 6 : 4);
        for (int b = 0; b < 32; ++b) {
            frame += static_cast<char>((i + seed) * 7 + b * 13);
        }
        if (checked) {
            const std::uint16_t crc =
                FlacCrc16::Update(FlacCrc16::Update(0xFFFF, At(frame, 2), 2), At(frame, 6), 32);
            frame[4] = static_cast<char>(crc >> 8);
            frame[5] = static_cast<char>(crc & 0xFF);
        }
        frame.resize(417, '\x5A');
        frames += frame;
    }
    return frames;
}

// The LAME tag's CRC is CRC-16/ARC of the CRC catalogue.
TEST(LameCrc16, GivesTheCatalogueCheckValue) {
    EXPECT_EQ(LameCrc16::Update(0, reinterpret_cast<const unsigned char*>("123456789"), 9), 0xBB3D);
}

// A frame whose CRC is present and wrong is dropped, the frames around it kept.
TEST_F(Mp3StrategyTest, DropsAFrameFailingItsCrc) {
    const std::string frames = Frames(10, true);
    std::string flipped = frames;
    flipped[5 * 417 + 20] = static_cast<char>(flipped[5 * 417 + 20] ^ 1);
    std::string output;
    const TRepairAnswer answer = RepairBytes(flipped, output);
    ASSERT_FALSE(answer.Refused);
    ASSERT_EQ(answer.Done.size(), 1u);
    EXPECT_EQ(answer.Done[0].Message, MsgRepairDidResync);
    EXPECT_EQ(answer.Done[0].Figures, (std::vector<std::string>{"0", "1"}));
    EXPECT_TRUE(SameBytes(output, frames.substr(0, 5 * 417) + frames.substr(6 * 417)));
}

// A VBRI header (Fraunhofer's) gets the frames and bytes present and its table of the bytes of
// each group of frames, in its own entry size and scale.
TEST_F(Mp3StrategyTest, RewritesAVbriHeader) {
    std::string vbri = Frames(1, false, 99);
    vbri.replace(36, 26,
                 std::string("VBRI\0\x01\0\0\0\x50", 10) + std::string(8, '\x7F') +
                     std::string("\0\x04\0\x01\0\x02\0\x03", 8));
    vbri.replace(62, 8, std::string(8, '\x11'));
    const std::string audio = Frames(10, false);
    std::string output;
    const TRepairAnswer answer = RepairBytes(vbri + audio.substr(0, 9 * 417 + 100), output);
    ASSERT_FALSE(answer.Refused);
    ASSERT_EQ(answer.Done.size(), 2u);
    EXPECT_EQ(answer.Done[1].Message, MsgRepairDidVbrHeader);
    EXPECT_EQ(answer.Done[1].Figures, (std::vector<std::string>{"9", std::to_string(10 * 417)}));
    std::string expected = vbri;
    expected.replace(46, 8, std::string("\0\0\x10\x4A\0\0\0\x09", 8));
    // Groups of three frames of 417 bytes: three whole, the fourth holds none.
    expected.replace(62, 8, std::string("\x04\xE3\x04\xE3\x04\xE3\0\0", 8));
    EXPECT_TRUE(SameBytes(output, expected + audio.substr(0, 9 * 417)));
}

// Frames that are all whole and a header that counts them right leave nothing to repair: the
// damage is in the audio data. Bytes without a frame hold nothing to keep.
TEST_F(Mp3StrategyTest, RefusesWhenNoFrameIsWrongOrNoneIsThere) {
    std::string output;
    EXPECT_EQ(RepairBytes(Frames(10, false), output).Refusal.Message, MsgRepairSampleData);
    const std::string noFrames =
        std::string("ID3\x04\0\0\0\0\0\x10", 10) + std::string(16, 'i') + std::string(3000, '\x11');
    TCheckResult mp3;
    mp3.Format = "mp3";
    const TRepairAnswer answer = RepairBytes(noFrames, output, mp3);
    EXPECT_TRUE(answer.Refused);
    EXPECT_EQ(answer.Refusal.Message, MsgRepairNothingUsable);
    EXPECT_TRUE(output.empty());
}

} // namespace
