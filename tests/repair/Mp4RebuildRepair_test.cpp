#include "FfmpegOracle.h"
#include "RepairFixture.h"
#include "StrategyRun.h"
#include "support/ReadWhole.h"

#include "MediaDamage.h"
#include "MediaMaker.h"
#include "check/FileBytes.h"
#include "repair/Mp4RebuildRepair.h"
#include "repair/Mp4Tables.h"

#include <QString>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = TRepairOutcome::Kind;

// Where FFmpeg reads the packets of the file, in file order.
std::vector<std::size_t> PacketPositions(const std::string& path) {
    std::vector<std::size_t> positions;
    for (const QString& line :
         QString::fromStdString(Ffprobe(path, "packet=pos")).split('\n', Qt::SkipEmptyParts)) {
        positions.push_back(line.section(',', 0, 0).toULongLong());
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

// The packets of the video ("v", the first stream) or the audio ("a", the second).
qsizetype PacketCount(const std::string& path, const std::string& kind) {
    const QString stream = kind == "v" ? "0" : "1";
    const QStringList lines = QString::fromStdString(Ffprobe(path, "packet=stream_index"))
                                  .split('\n', Qt::SkipEmptyParts);
    return std::count_if(lines.begin(), lines.end(),
                         [&](const QString& line) { return line.trimmed() == stream; });
}

// Whether every item of part comes in whole in the same order.
bool InOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
    auto at = whole.begin();
    for (const std::string& item : part) {
        at = std::find(at, whole.end(), item);
        if (at == whole.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

bool HasNote(const TRepairOutcome& outcome, TMessage message) {
    return std::any_of(outcome.Done.begin(), outcome.Done.end(),
                       [&](const TRepairNote& note) { return note.Message == message; });
}

// A recording that lost its index, and a reference made by the same device with the same
// settings but of another length.
class Mp4RebuildRepairTest : public RepairFixture {
protected:
    void SetUp() override {
        MakeMedia(Path("recorded.mp4"), MediaKind::Mp4H264Aac, 6);
        MakeMedia(Path("reference.mp4"), MediaKind::Mp4H264Aac, 3);
    }

    TRepairReferences Chosen() const { return {Path("reference.mp4"), {}}; }
};

// The whole media data comes back: every packet, every frame decoded as the original's, and
// the row names the reference. Without the media data's size too, the last audio frame at the
// file's end is kept: one cut short would not decode.
TEST_F(Mp4RebuildRepairTest, RebuildsTheIndexFromTheReference) {
    for (const DataSize size : {DataSize::Declared, DataSize::Zero}) {
        SCOPED_TRACE(size == DataSize::Zero ? "size 0" : "size declared");
        RemoveIndex(Path("recorded.mp4"), Path("lost.mp4"), size);
        const std::string input = ReadWhole(Path("lost.mp4"));
        const TRepairOutcome outcome = Repair("lost.mp4", Chosen());
        ASSERT_EQ(outcome.Result, Kind::Repaired) << outcome.Refusal.Message;
        EXPECT_EQ(outcome.Before.Verdict, TCheckResult::Kind::Damaged);
        EXPECT_EQ(outcome.After->Verdict, TCheckResult::Kind::Ok) << outcome.After->Reason;
        ASSERT_FALSE(outcome.Done.empty());
        EXPECT_EQ(outcome.Done[0].Message, MsgRepairDidReference);
        EXPECT_EQ(outcome.Done[0].Figures, std::vector<std::string>{"reference.mp4"});
        EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
        EXPECT_EQ(PacketCount(outcome.OutputPath, "v"), PacketCount(Path("recorded.mp4"), "v"));
        EXPECT_EQ(PacketCount(outcome.OutputPath, "a"), PacketCount(Path("recorded.mp4"), "a"));
        for (const char* kind : {"v", "a"}) {
            SCOPED_TRACE(kind);
            // The original's edit may hide its last picture; the copy shows all there are.
            const std::vector<std::string> original =
                DecodedFrameHashes(Path("recorded.mp4"), kind);
            std::vector<std::string> frames = DecodedFrameHashes(outcome.OutputPath, kind);
            EXPECT_GT(frames.size(), 100u);
            EXPECT_LE(frames.size(), original.size() + 1);
            EXPECT_GE(frames.size() + 1, original.size());
            const std::size_t common = std::min(frames.size(), original.size());
            EXPECT_TRUE(std::equal(frames.begin(), frames.begin() + static_cast<long>(common),
                                   original.begin()));
        }
        EXPECT_NEAR(FfprobeDuration(outcome.OutputPath), 6, 0.1);
        EXPECT_EQ(ReadWhole(Path("lost.mp4")), input);
    }
}

// A file cut within a sample keeps every sample before the cut; the frames that decode are
// the original's, in its order, and each packet shows at the original's time, the B-frames the
// cut took leaving their times empty.
TEST_F(Mp4RebuildRepairTest, DropsTheSampleTheEndCuts) {
    RemoveIndex(Path("recorded.mp4"), Path("cut.mp4"), DataSize::Zero, 0.7);
    const TRepairOutcome outcome = Repair("cut.mp4", Chosen());
    ASSERT_EQ(outcome.Result, Kind::Repaired) << outcome.Refusal.Message;
    EXPECT_TRUE(HasNote(outcome, MsgRepairDidCut));
    EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
    const std::vector<std::string> frames = DecodedFrameHashes(outcome.OutputPath, "v");
    EXPECT_GT(frames.size(), 150u * 6 / 10);
    EXPECT_TRUE(InOrderWithin(frames, DecodedFrameHashes(Path("recorded.mp4"), "v")));
    EXPECT_NEAR(FfprobeDuration(outcome.OutputPath), 6 * 0.7, 0.6);
    // The media data lies where it lay, so a packet is known by its place.
    const auto times = [](const std::string& path) {
        return QString::fromStdString(Ffprobe(path, "packet=stream_index,pos,pts_time"))
            .split('\n', Qt::SkipEmptyParts);
    };
    const QStringList original = times(Path("recorded.mp4"));
    for (const QString& packet : times(outcome.OutputPath)) {
        EXPECT_TRUE(original.contains(packet)) << packet.toStdString();
    }
}

// Junk between two samples is skipped and said in the notes; the pictures are all there. An
// audio frame just before junk cannot be measured against a next sample and goes with it.
TEST_F(Mp4RebuildRepairTest, SkipsADamagedStretch) {
    RemoveIndex(Path("recorded.mp4"), Path("lost.mp4"), DataSize::Zero);
    const std::string lost = ReadWhole(Path("lost.mp4"));
    const std::vector<std::size_t> packets = PacketPositions(Path("recorded.mp4"));
    const std::size_t at = packets[packets.size() / 2];
    std::string junk(3000, '\0');
    for (std::size_t i = 1000; i < junk.size(); ++i) {
        junk[i] = static_cast<char>(i * 7919 >> 3);
    }
    Write(Path("junk.mp4"), lost.substr(0, at) + junk + lost.substr(at));
    const TRepairOutcome outcome = Repair("junk.mp4", Chosen());
    ASSERT_EQ(outcome.Result, Kind::Repaired) << outcome.Refusal.Message;
    const auto skip = std::find_if(outcome.Done.begin(), outcome.Done.end(), [](const auto& note) {
        return note.Message == MsgRepairDidSkipStretches;
    });
    ASSERT_NE(skip, outcome.Done.end());
    EXPECT_GE(std::stoll(skip->Figures.at(0)), 3000);
    EXPECT_LT(std::stoll(skip->Figures.at(0)), 3000 + 1536);
    EXPECT_EQ(skip->Figures.at(1), "1");
    EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
    const std::vector<std::string> original = DecodedFrameHashes(Path("recorded.mp4"), "v");
    std::vector<std::string> frames = DecodedFrameHashes(outcome.OutputPath, "v");
    frames.resize(original.size());
    EXPECT_EQ(frames, original);
    EXPECT_GE(PacketCount(outcome.OutputPath, "a") + 3, PacketCount(Path("recorded.mp4"), "a"));
}

// Zeros over the end of one sample and the start of the next: the walk goes on after them and
// the copy plays what is left.
TEST_F(Mp4RebuildRepairTest, GoesOnAfterZeroedBytes) {
    RemoveIndex(Path("recorded.mp4"), Path("lost.mp4"), DataSize::Zero);
    std::string lost = ReadWhole(Path("lost.mp4"));
    const std::vector<std::size_t> packets = PacketPositions(Path("recorded.mp4"));
    lost.replace(packets[packets.size() / 3] - 100, 4096, 4096, '\0');
    Write(Path("zeros.mp4"), lost);
    const TRepairOutcome outcome = Repair("zeros.mp4", Chosen());
    ASSERT_TRUE(outcome.Result == Kind::Repaired || outcome.Result == Kind::PartlyRepaired)
        << outcome.Refusal.Message;
    EXPECT_TRUE(HasNote(outcome, MsgRepairDidSkipStretches));
    EXPECT_GT(PacketCount(outcome.OutputPath, "v"), 150 * 8 / 10);
    EXPECT_NEAR(FfprobeDuration(outcome.OutputPath), 6, 0.3);
}

// A chosen reference that is no recording of the kind, has no index itself, or was made with
// other settings is refused by name; nothing is written.
TEST_F(Mp4RebuildRepairTest, RefusesAChosenReferenceThatDoesNotFit) {
    RemoveIndex(Path("recorded.mp4"), Path("lost.mp4"), DataSize::Zero);
    MakeMedia(Path("song.mp3"), MediaKind::Mp3, 2);
    MakeMedia(Path("movie.mkv"), MediaKind::Matroska, 2);
    // The same codecs from a device set to another picture size.
    MakeMedia(Path("wide.mp4"), MediaKind::Mp4H264Aac, 2, 640, 480);
    for (const char* name : {"song.mp3", "movie.mkv", "lost.mp4", "missing.mp4", "wide.mp4"}) {
        SCOPED_TRACE(name);
        const TRepairOutcome outcome = Repair("lost.mp4", {Path(name), {}});
        EXPECT_EQ(outcome.Result, Kind::NotRepaired);
        EXPECT_EQ(outcome.Refusal.Message, MsgRepairReferenceUnfit);
        EXPECT_EQ(outcome.Refusal.Figures, std::vector<std::string>{name});
        EXPECT_FALSE(Exists(Path("[Repaired]lost.mp4")));
    }
}

// Among the queued files the one that fits is taken; without one, the file still needs a
// reference.
TEST_F(Mp4RebuildRepairTest, PicksTheCandidateThatFits) {
    RemoveIndex(Path("recorded.mp4"), Path("lost.mp4"), DataSize::Zero);
    RemoveIndex(Path("reference.mp4"), Path("other.mp4"), DataSize::Zero);
    MakeMedia(Path("song.mp3"), MediaKind::Mp3, 2);
    MakeMedia(Path("clip.flv"), MediaKind::Flv, 2);
    const std::vector<std::string> wrong{Path("song.mp3"), Path("other.mp4"), Path("clip.flv")};

    std::vector<std::string> candidates = wrong;
    candidates.insert(candidates.begin() + 1, Path("reference.mp4"));
    const TRepairOutcome picked = Repair("lost.mp4", {{}, candidates});
    ASSERT_EQ(picked.Result, Kind::Repaired) << picked.Refusal.Message;
    EXPECT_EQ(picked.Done.at(0).Figures, std::vector<std::string>{"reference.mp4"});

    const TRepairOutcome none = Repair("lost.mp4", {{}, wrong});
    EXPECT_EQ(none.Result, Kind::NotRepaired);
    EXPECT_EQ(none.Refusal.Message, MsgRepairNeedsReference);
}

// A file with its index, or with fragments, is another strategy's, whatever the references.
TEST_F(Mp4RebuildRepairTest, TakesOnlyFilesWithoutAnIndex) {
    RemoveIndex(Path("recorded.mp4"), Path("lost.mp4"), DataSize::Zero);
    const std::string fragment = Mp4BoxBytes(Mp4Type("ftyp"), std::string("iso5\0\0\0\0iso5", 12)) +
                                 Mp4BoxBytes(Mp4Type("moof"), std::string(16, '\0')) +
                                 Mp4BoxBytes(Mp4Type("mdat"), std::string(64, 'x'));
    Write(Path("fragment.mp4"), fragment);
    TMp4RebuildRepair strategy;
    struct Case {
        const char* name;
        bool taken;
    };
    for (const Case& test :
         {Case{"lost.mp4", true}, Case{"recorded.mp4", false}, Case{"fragment.mp4", false}}) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(RunStrategy(strategy, Path(test.name), Path("scratch"), {}, Chosen()).Taken,
                  test.taken);
    }
    EXPECT_FALSE(RunStrategy(strategy, Path("lost.mp4"), Path("scratch")).Taken);
}

// A stop while the media data is walked ends the repair then, refused as stopped.
TEST_F(Mp4RebuildRepairTest, StopsWhenTold) {
    MakeMedia(Path("long.mp4"), MediaKind::Mp4H264Aac, 12, 640, 480, 4'000'000);
    MakeMedia(Path("long-reference.mp4"), MediaKind::Mp4H264Aac, 2, 640, 480, 4'000'000);
    RemoveIndex(Path("long.mp4"), Path("long-lost.mp4"), DataSize::Zero);
    const std::string path = Path("long-lost.mp4");
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(Path("scratch").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    struct stat status {};
    ::fstat(in, &status);
    TFileBytes bytes(in, status.st_size);
    std::atomic<bool> stop{false};
    std::vector<std::int64_t> reports;
    const std::function<void(std::int64_t)> progress = [&](std::int64_t done) {
        reports.push_back(done);
        stop = true;
    };
    const TCheckResult before;
    const TRepairReferences references{Path("long-reference.mp4"), {}};
    const TRepairInput input{path, in, bytes, before, stop, progress, references};
    TMp4RebuildRepair strategy;
    ASSERT_TRUE(strategy.Takes(input));
    const TRepairAnswer answer = strategy.Repair(input, out);
    ::close(in);
    ::close(out);
    EXPECT_TRUE(answer.Refused);
    EXPECT_EQ(answer.Refusal.Message, MsgRepairStopped);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_LT(reports[0], status.st_size / 2);
}

// Recordings of the kinds cameras make, in their chunks: every picture comes back as the
// original's, and the audio with it.
struct RecordingCase {
    MediaKind Kind;
    double ChunkSeconds;
    // Long enough for audio samples that look like the start of a picture.
    double Seconds = 6;
    // A timecode track beside the picture and the sound.
    bool Timecode = false;
};

class RebuiltRecording : public RepairFixture,
                         public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(RebuiltRecording, PlaysAsTheOriginal) {
    const MediaSettings settings{
        .ChunkSeconds = GetParam().ChunkSeconds, .Quick = true, .Timecode = GetParam().Timecode};
    const std::string extension = MediaExtension(GetParam().Kind);
    const auto name = [&](const char* stem) { return std::string(stem) + "." + extension; };
    const double seconds = GetParam().Seconds;
    MakeMedia(Path(name("recorded")), GetParam().Kind, seconds, settings);
    MakeMedia(Path(name("reference")), GetParam().Kind, 3, settings);
    const bool audio = GetParam().Kind != MediaKind::Mp4H264;
    for (const DataSize size : {DataSize::Declared, DataSize::Zero}) {
        SCOPED_TRACE(size == DataSize::Zero ? "size 0" : "size declared");
        RemoveIndex(Path(name("recorded")), Path(name("lost")), size);
        const TRepairOutcome outcome = Repair(name("lost"), {Path(name("reference")), {}});
        ASSERT_EQ(outcome.Result, Kind::Repaired) << outcome.Refusal.Message;
        EXPECT_EQ(outcome.After->Verdict, TCheckResult::Kind::Ok) << outcome.After->Reason;
        EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
        const std::vector<std::string> original = DecodedFrameHashes(Path(name("recorded")), "v");
        std::vector<std::string> frames = DecodedFrameHashes(outcome.OutputPath, "v");
        // The original's edit may hide its last picture; the copy shows all there are.
        ASSERT_GE(frames.size(), original.size());
        EXPECT_LE(frames.size(), original.size() + 1);
        frames.resize(original.size());
        EXPECT_EQ(frames, original);
        if (audio) {
            EXPECT_GE(PacketCount(outcome.OutputPath, "a") + 1,
                      PacketCount(Path(name("recorded")), "a"));
        }
        EXPECT_NEAR(FfprobeDuration(outcome.OutputPath), seconds, 0.1);
        const std::string tracks = Ffprobe(Path(name("recorded")), "stream=codec_tag_string");
        EXPECT_EQ(tracks.find("tmcd") != std::string::npos, GetParam().Timecode);
        EXPECT_EQ(Ffprobe(outcome.OutputPath, "stream=codec_tag_string"), tracks);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RebuiltRecording,
                         ::testing::Values(RecordingCase{MediaKind::Mp4HevcAac, 1},
                                           RecordingCase{MediaKind::MovH264Pcm, 0.5},
                                           RecordingCase{MediaKind::MovH264Pcm, 1, 30},
                                           RecordingCase{MediaKind::MovH264Pcm, 0.5, 6, true},
                                           RecordingCase{MediaKind::Mp4H264, 0.5},
                                           RecordingCase{MediaKind::Mp4H264Aac, 1}));

} // namespace
