#include "FfmpegOracle.h"
#include "RepairFixture.h"
#include "support/ReadWhole.h"

#include "MediaDamage.h"
#include "MediaMaker.h"
#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/RemuxRepair.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Kind = TRepairOutcome::Kind;

std::vector<std::unique_ptr<TRepairStrategy>> RemuxOnly() {
    std::vector<std::unique_ptr<TRepairStrategy>> strategies;
    strategies.push_back(std::make_unique<TRemuxRepair>());
    return strategies;
}

// An EBML element's ID or size field at at: its length, and its value without the length
// marker for a size.
std::uint64_t EbmlNumber(const std::string& bytes, std::size_t& at, bool size) {
    const auto first = static_cast<unsigned char>(bytes.at(at));
    int length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1)))) {
        ++length;
    }
    std::uint64_t value = size ? first & (0xFF >> length) : first;
    for (int i = 1; i < length; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    at += static_cast<std::size_t>(length);
    return value;
}

class RemuxRepairTest : public RepairFixture {
protected:
    // Makes a file of the kind, damaged by cutting it at fraction, as name.
    void MakeCut(MediaKind kind, double seconds, double fraction, const std::string& name) {
        const std::string whole = Path("whole." + MediaExtension(kind));
        MakeMedia(whole, kind, seconds);
        TruncateFile(whole, Path(name), fraction);
    }

    // The copy decodes without an error in FFmpeg and keeps what the input held.
    static void ExpectPlayable(const TRepairOutcome& outcome) {
        ASSERT_EQ(outcome.Result, Kind::Repaired) << outcome.Refusal.Message;
        ASSERT_TRUE(outcome.After.has_value());
        EXPECT_EQ(outcome.After->Verdict, TCheckResult::Kind::Ok) << outcome.After->Reason;
        EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
        EXPECT_NEAR(FfprobeDuration(outcome.OutputPath), outcome.Before.DecodedDuration, 1.0);
        ASSERT_EQ(outcome.Done.size(), 1u);
        EXPECT_EQ(outcome.Done[0].Message, MsgRepairDidRemux);
    }
};

// Each container FFmpeg writes, cut short, is written again whole with what was left.
TEST_F(RemuxRepairTest, RemuxesEveryCutContainer) {
    for (const MediaKind kind :
         {MediaKind::Matroska, MediaKind::WebM, MediaKind::OggVorbis, MediaKind::OggOpus,
          MediaKind::Flac, MediaKind::MpegTs, MediaKind::Flv}) {
        const std::string name = "cut." + MediaExtension(kind);
        SCOPED_TRACE(name);
        MakeCut(kind, 3, 0.7, name);
        const std::string input = ReadWhole(Path(name));
        const TRepairOutcome outcome = Repair(name);
        ExpectPlayable(outcome);
        EXPECT_GT(outcome.After->DecodedDuration, 0.5);
        EXPECT_EQ(ReadWhole(Path(name)), input);
    }
}

// A WebM cut off gets its Segment's size set to what follows it and an index of Cues.
TEST_F(RemuxRepairTest, WebmGetsItsSegmentSizeAndCues) {
    MakeCut(MediaKind::WebM, 4, 0.7, "cut.webm");
    const TRepairOutcome outcome = Repair("cut.webm", RemuxOnly());
    ExpectPlayable(outcome);
    const std::string copy = ReadWhole(outcome.OutputPath);
    std::size_t at = 0;
    ASSERT_EQ(EbmlNumber(copy, at, false), 0x1A45DFA3u);
    at += EbmlNumber(copy, at, true);
    ASSERT_EQ(EbmlNumber(copy, at, false), 0x18538067u);
    const std::uint64_t segment = EbmlNumber(copy, at, true);
    EXPECT_EQ(segment, copy.size() - at);
    EXPECT_NE(copy.find("\x1C\x53\xBB\x6B"), std::string::npos);
}

// An Ogg stream cut off ends with its end-of-stream page again.
TEST_F(RemuxRepairTest, OggGetsItsEndOfStreamPage) {
    MakeCut(MediaKind::OggVorbis, 4, 0.7, "cut.ogg");
    const TRepairOutcome outcome = Repair("cut.ogg", RemuxOnly());
    ExpectPlayable(outcome);
    const std::string copy = ReadWhole(outcome.OutputPath);
    const std::size_t last = copy.rfind("OggS");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(copy.at(last + 5) & 0x04, 0x04);
}

// A FLAC file cut off: STREAMINFO counts the samples kept, and its MD5 signature, which held
// for the whole stream, is cleared.
TEST_F(RemuxRepairTest, FlacStreamInfoCountsTheSamplesKept) {
    MakeCut(MediaKind::Flac, 4, 0.6, "cut.flac");
    const TRepairOutcome outcome = Repair("cut.flac", RemuxOnly());
    ExpectPlayable(outcome);
    const std::string copy = ReadWhole(outcome.OutputPath);
    const auto* info = reinterpret_cast<const unsigned char*>(copy.data()) + 8;
    const std::uint64_t total =
        (static_cast<std::uint64_t>(info[13] & 0x0F) << 32) | Be32(info + 14);
    std::uint64_t samples = 0;
    for (const QString& line :
         QString::fromStdString(Ffprobe(outcome.OutputPath, "packet=duration")).split('\n')) {
        samples += line.trimmed().toULongLong();
    }
    EXPECT_EQ(total, samples);
    EXPECT_GT(total, 44100u);
    EXPECT_EQ(copy.substr(8 + 18, 16), std::string(16, '\0'));
}

// Damaged packets are dropped and counted: the copy holds the input's readable packets less
// those, and decodes without an error.
TEST_F(RemuxRepairTest, DropsAndCountsPacketsThatDoNotDecode) {
    MakeMedia(Path("whole.mkv"), MediaKind::Matroska, 4);
    DamageFile(Path("whole.mkv"), Path("zeros.mkv"), Damage::Zeros, 1);
    const TRepairOutcome outcome = Repair("zeros.mkv", RemuxOnly());
    ExpectPlayable(outcome);
    const auto packets = [](const std::string& path) {
        return QString::fromStdString(Ffprobe(path, "packet=size"))
            .split('\n', Qt::SkipEmptyParts)
            .size();
    };
    const long long dropped = std::stoll(outcome.Done[0].Figures.at(0));
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(packets(outcome.OutputPath) + dropped, packets(Path("zeros.mkv")));
}

// Timestamps that go back, as where two recordings were joined, are moved on so that the
// second part follows the first.
TEST_F(RemuxRepairTest, TimestampsThatGoBackFollowOn) {
    MakeMedia(Path("part.ts"), MediaKind::MpegTs, 2);
    const std::string part = ReadWhole(Path("part.ts"));
    Write(Path("joined.ts"), part + part);
    const int fd = ::open(Path("joined.ts").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const int out = ::open(Path("copy.ts").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    TFileBytes bytes(fd, static_cast<std::int64_t>(part.size() * 2));
    const TCheckResult before;
    const std::atomic<bool> stop{false};
    const std::function<void(std::int64_t)> progress;
    const std::string path = Path("joined.ts");
    const TRepairReferences references;
    const TRepairInput input{path, fd, bytes, before, stop, progress, references};
    TRemuxRepair remux;
    ASSERT_TRUE(remux.Takes(input));
    const TRepairAnswer answer = remux.Repair(input, out);
    ::close(out);
    ::close(fd);
    EXPECT_FALSE(answer.Refused);
    EXPECT_EQ(FfmpegDecodeErrors(Path("copy.ts")), "");
    EXPECT_NEAR(FfprobeDuration(Path("copy.ts")), 2 * FfprobeDuration(Path("part.ts")), 0.2);
}

// Files with nothing to copy are refused, and files FFmpeg cannot write again are not taken.
TEST_F(RemuxRepairTest, RefusesWhatHoldsNothingUsable) {
    MakeCut(MediaKind::OggVorbis, 4, 0.05, "headers.ogg");
    const TRepairOutcome outcome = Repair("headers.ogg", RemuxOnly());
    EXPECT_EQ(outcome.Result, Kind::NotRepaired);
    EXPECT_EQ(outcome.Refusal.Message, MsgRepairNothingUsable);
    EXPECT_FALSE(Exists(Path("[Repaired]headers.ogg")));

    MakeMedia(Path("picture.jpg"), MediaKind::Jpeg, 0);
    TruncateFile(Path("picture.jpg"), Path("cut.jpg"), 0.5);
    const TRepairOutcome picture = Repair("cut.jpg", RemuxOnly());
    EXPECT_EQ(picture.Result, Kind::NotRepaired);
    EXPECT_EQ(picture.Refusal.Message, MsgRepairUnsupported);
}

} // namespace
