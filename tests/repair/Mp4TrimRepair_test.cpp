#include "FfmpegOracle.h"
#include "RepairFixture.h"
#include "support/ReadWhole.h"

#include "MediaDamage.h"
#include "MediaMaker.h"
#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "check/FormatFaults.h"
#include "repair/Mp4Tables.h"
#include "repair/Mp4TrimRepair.h"

#include <QString>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Kind = TRepairOutcome::Kind;

std::vector<std::unique_ptr<TRepairStrategy>> Mp4Only() {
    std::vector<std::unique_ptr<TRepairStrategy>> strategies;
    strategies.push_back(std::make_unique<TMp4TrimRepair>());
    return strategies;
}

// A file open for reading for as long as the test reads it.
class OpenFile final {
public:
    explicit OpenFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY)),
          m_bytes(m_fd, static_cast<std::int64_t>(ReadWhole(path).size())) {}
    ~OpenFile() { ::close(m_fd); }
    Q_DISABLE_COPY_MOVE(OpenFile)
    int Fd() const { return m_fd; }
    TFileBytes& Bytes() { return m_bytes; }

private:
    const int m_fd;
    TFileBytes m_bytes;
};

std::string Box(const char* type, const std::string& payload) {
    return Mp4BoxBytes(Mp4Type(type), payload);
}

std::string Words(std::initializer_list<std::uint64_t> words) {
    std::string out;
    for (const std::uint64_t word : words) {
        AppendBigEndian(out, word, 4);
    }
    return out;
}

// One table box written to a file and cut by Trimmed.
class Mp4TablesTest : public RepairFixture {
protected:
    // The box written as name, read back and cut.
    std::string Written(const std::string& name, const std::string& box) {
        Write(Path(name), box);
        OpenFile file(Path(name));
        const std::optional<TMp4Box> read = ReadMp4Box(file.Bytes(), 0, file.Bytes().Size());
        EXPECT_TRUE(read.has_value());
        return read ? Trimmed(file.Bytes(), *read) : std::string();
    }

    std::function<std::string(TFileBytes&, const TMp4Box&)> Trimmed;
};

class Mp4TrimRepairTest : public RepairFixture {
protected:
    void SetUp() override {
        MakeMedia(Path("whole.mp4"), MediaKind::Mp4FastStart, 4);
        TruncateFile(Path("whole.mp4"), Path("cut.mp4"), 0.6);
    }
};

// The classic case: a download with its index first, cut at 60 %, plays again with every
// sample that arrived whole, and FFmpeg reads exactly those.
TEST_F(Mp4TrimRepairTest, KeepsTheSamplesThatArrivedWhole) {
    const std::string input = ReadWhole(Path("cut.mp4"));
    const TRepairOutcome outcome = Repair("cut.mp4");
    ASSERT_EQ(outcome.Result, Kind::Repaired) << outcome.Refusal.Message;
    EXPECT_EQ(outcome.After->Verdict, TCheckResult::Kind::Ok) << outcome.After->Reason;
    EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
    EXPECT_NEAR(FfprobeDuration(outcome.OutputPath), outcome.Before.DecodedDuration, 1.0);
    ASSERT_EQ(outcome.Done.size(), 2u);
    EXPECT_EQ(outcome.Done[0].Message, MsgRepairDidTrimSamples);
    const long long total = std::stoll(outcome.Done[0].Figures.at(0));
    const long long kept = std::stoll(outcome.Done[0].Figures.at(1));
    EXPECT_LT(kept, total);
    EXPECT_GT(kept, total / 3);
    const qsizetype packets = QString::fromStdString(Ffprobe(outcome.OutputPath, "packet=size"))
                                  .split('\n', Qt::SkipEmptyParts)
                                  .size();
    EXPECT_EQ(packets, kept);
    EXPECT_EQ(outcome.Done[1].Message, MsgRepairDidCut);
    EXPECT_EQ(ReadWhole(Path("cut.mp4")), input);
}

// The copy's index: every sample lies in the media data box, which ends at the file's end,
// and the media data are the input's bytes, unchanged.
TEST_F(Mp4TrimRepairTest, TheIndexHoldsOnlyWhatTheMediaDataHolds) {
    const TRepairOutcome outcome = Repair("cut.mp4", Mp4Only());
    ASSERT_EQ(outcome.Result, Kind::Repaired);
    OpenFile copy(outcome.OutputPath);
    const TFormatFindings findings = FindFormatFaults(copy.Bytes());
    EXPECT_FALSE(findings.Fault.has_value());
    EXPECT_FALSE(findings.Truncation.has_value());
    const TMp4TopLevel top = ReadMp4TopLevel(copy.Bytes());
    ASSERT_TRUE(top.Moov.has_value());
    ASSERT_EQ(top.MediaData.size(), 1u);
    EXPECT_EQ(top.MediaData[0].End, copy.Bytes().Size());

    OpenFile input(Path("cut.mp4"));
    const TMp4Box inputData = ReadMp4TopLevel(input.Bytes()).MediaData.at(0);
    const std::string data =
        ReadWhole(outcome.OutputPath).substr(static_cast<std::size_t>(top.MediaData[0].DataStart));
    EXPECT_EQ(ReadWhole(Path("cut.mp4"))
                  .substr(static_cast<std::size_t>(inputData.DataStart), data.size()),
              data);
}

// Without its index the file cannot be rebuilt from itself; a whole file and one with its
// index whole but damaged elsewhere are left to other strategies.
TEST_F(Mp4TrimRepairTest, RefusesAFileWithoutItsIndex) {
    MakeMedia(Path("end.mp4"), MediaKind::Mp4H264Aac, 2);
    TruncateFile(Path("end.mp4"), Path("noindex.mp4"), 0.6);
    const TRepairOutcome outcome = Repair("noindex.mp4");
    EXPECT_EQ(outcome.Result, Kind::NotRepaired);
    EXPECT_EQ(outcome.Refusal.Message, MsgRepairNeedsReference);
    EXPECT_FALSE(Exists(Path("[Repaired]noindex.mp4")));

    DamageFile(Path("whole.mp4"), Path("flipped.mp4"), Damage::FlippedBits, 1);
    for (const char* name : {"whole.mp4", "flipped.mp4", "end.mp4"}) {
        SCOPED_TRACE(name);
        OpenFile file(Path(name));
        const TCheckResult before;
        const std::atomic<bool> stop{false};
        const std::function<void(std::int64_t)> progress;
        const TRepairReferences references;
        const std::string path = Path(name);
        EXPECT_FALSE(TMp4TrimRepair().Takes(
            {path, file.Fd(), file.Bytes(), before, stop, progress, references}));
    }
}

// stsc keeps the runs of the kept chunks; the last chunk, cut within, gets a run of its own.
TEST_F(Mp4TablesTest, ChunkRunsEndWithTheSamplesLeftOfTheLastChunk) {
    const std::string stsc = Box("stsc", Words({0, 2, 1, 10, 1, 5, 7, 1}));
    struct Case {
        std::uint64_t chunks, last;
        bool partial;
        std::string expected;
    };
    for (const Case& test :
         {Case{6, 7, false, Box("stsc", Words({0, 2, 1, 10, 1, 5, 7, 1}))},
          Case{6, 3, true, Box("stsc", Words({0, 3, 1, 10, 1, 5, 7, 1, 6, 3, 1}))},
          Case{5, 2, true, Box("stsc", Words({0, 2, 1, 10, 1, 5, 2, 1}))},
          Case{2, 4, true, Box("stsc", Words({0, 2, 1, 10, 1, 2, 4, 1}))}}) {
        SCOPED_TRACE(test.chunks);
        TMp4TrackCut cut;
        cut.KeptChunks = test.chunks;
        cut.LastChunkSamples = test.last;
        cut.LastChunkPartial = test.partial;
        Trimmed = [&](TFileBytes& file, const TMp4Box& box) {
            return TrimChunkRuns(file, box, cut);
        };
        EXPECT_EQ(Written("stsc", stsc), test.expected);
    }
}

// Sample runs (stts), sample numbers (stss), sizes (stsz) and edits (elst) cut to what is
// kept; the edit's duration in the movie's time scale ends where the kept media ends.
TEST_F(Mp4TablesTest, TablesEndAtTheLastKeptSample) {
    struct Case {
        const char* name;
        std::string box;
        std::function<std::string(TFileBytes&, const TMp4Box&)> trim;
        std::string expected;
    };
    std::uint64_t trackDuration = 0;
    const std::vector<Case> cases = {
        {"stts", Box("stts", Words({0, 2, 10, 512, 5, 1024})),
         [](TFileBytes& f, const TMp4Box& b) { return TrimSampleRuns(f, b, 12, 4); },
         Box("stts", Words({0, 2, 10, 512, 2, 1024}))},
        {"stss", Box("stss", Words({0, 3, 1, 26, 51})),
         [](TFileBytes& f, const TMp4Box& b) { return TrimSampleNumbers(f, b, 50); },
         Box("stss", Words({0, 2, 1, 26}))},
        {"stsz", Box("stsz", Words({0, 0, 4, 7, 8, 9, 10})),
         [](TFileBytes& f, const TMp4Box& b) { return TrimSampleSizes(f, b, 2); },
         Box("stsz", Words({0, 0, 2, 7, 8}))},
        {"elst", Box("elst", Words({0, 2, 500, 0xFFFFFFFF, 0x10000, 5000, 1024, 0x10000})),
         [&](TFileBytes& f, const TMp4Box& b) {
             // 2 s of media at 44100 from sample 1024 on, in a movie at 1000 a second.
             return TrimEdits(f, b, 1024 + 88200, 44100, 1000, trackDuration);
         },
         Box("elst", Words({0, 2, 500, 0xFFFFFFFF, 0x10000, 2000, 1024, 0x10000}))},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Trimmed = test.trim;
        EXPECT_EQ(Written(test.name, test.box), test.expected);
    }
    EXPECT_EQ(trackDuration, 2500u);
}

} // namespace
