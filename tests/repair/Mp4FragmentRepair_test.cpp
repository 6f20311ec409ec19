#include "FfmpegOracle.h"
#include "RepairFixture.h"
#include "StrategyRun.h"
#include "support/ReadWhole.h"

#include "MediaMaker.h"
#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/Mp4FragmentRepair.h"
#include "repair/Mp4Tables.h"

#include <QProcess>
#include <QString>
#include <algorithm>
#include <fcntl.h>
#include <map>
#include <set>
#include <unistd.h>

namespace {

using Kind = TRepairOutcome::Kind;

// How the muxer lays out the fragments: each track fragment's data placed from its moof, or
// from the file's start; with the random-access index (mfra) at the end, or without.
const char* const FromMoof = "frag_keyframe+empty_moov+default_base_moof";
const char* const FromFileStart = "frag_keyframe+empty_moov";
const char* const NoIndex = "+skip_trailer";

// The boxes in bytes[from, to) (32-bit sizes, as the fixtures have them).
std::vector<TMp4Box> Boxes(const std::string& bytes, std::int64_t from, std::int64_t to) {
    std::vector<TMp4Box> boxes;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::int64_t at = from; at + 8 <= to;) {
        const std::int64_t size = Be32(data + at);
        if (size < 8 || at + size > to) {
            break;
        }
        boxes.push_back({Be32(data + at + 4), at, at + 8, at + size});
        at += size;
    }
    return boxes;
}

std::vector<TMp4Box> TopLevel(const std::string& bytes, const char* type) {
    std::vector<TMp4Box> found;
    for (const TMp4Box& box : Boxes(bytes, 0, static_cast<std::int64_t>(bytes.size()))) {
        if (box.Type == Mp4Type(type)) {
            found.push_back(box);
        }
    }
    return found;
}

// The moof offsets of each entry of each tfra (version 1) in mfra.
std::vector<std::int64_t> IndexedMoofs(const std::string& bytes, const TMp4Box& mfra) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::vector<std::int64_t> moofs;
    for (const TMp4Box& tfra : Boxes(bytes, mfra.DataStart, mfra.End)) {
        if (tfra.Type != Mp4Type("tfra")) {
            continue;
        }
        const std::uint32_t lengths = Be32(data + tfra.DataStart + 8);
        const std::int64_t entry =
            16 + ((lengths >> 4) & 3) + ((lengths >> 2) & 3) + (lengths & 3) + 3;
        const std::uint32_t count = Be32(data + tfra.DataStart + 12);
        for (std::uint32_t i = 0; i < count; ++i) {
            moofs.push_back(
                static_cast<std::int64_t>(Be64(data + tfra.DataStart + 16 + i * entry + 8)));
        }
    }
    return moofs;
}

// Where two files' bytes first differ (the shorter one's size when one is the other's start);
// -1 when they are the same.
std::int64_t FirstDifference(const std::string& a, const std::string& b) {
    const auto differ =
        std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin());
    const auto at = static_cast<std::int64_t>(differ.first - a.begin());
    return a.size() == b.size() && differ.first == a.end() ? -1 : at;
}

// What FFmpeg reads of each packet, one line each with the entries asked for, in ffprobe's
// order of them.
std::vector<QStringList> PacketLines(const std::string& path, const std::string& entries) {
    std::vector<QStringList> packets;
    for (const QString& line : QString::fromStdString(Ffprobe(path, "packet=" + entries))
                                   .split('\n', Qt::SkipEmptyParts)) {
        packets.push_back(line.split(','));
    }
    return packets;
}

// Each packet's time stamp and size.
std::string Packets(const std::string& path) {
    QStringList packets;
    for (const QStringList& fields : PacketLines(path, "pts,size")) {
        packets << fields.join(',');
    }
    return packets.join(' ').toStdString();
}

// The packets of the file outside its bytes [from, to), as Packets gives them.
std::string PacketsOutside(const std::string& path, std::int64_t from, std::int64_t to) {
    QStringList kept;
    for (const QStringList& fields : PacketLines(path, "pts,size,pos")) {
        const std::int64_t pos = fields.value(2).toLongLong();
        if (pos < from || pos >= to) {
            kept << fields.value(0) + "," + fields.value(1);
        }
    }
    return kept.join(' ').toStdString();
}

// The seconds of media in the file's bytes [from, to): the durations of the packets there, of
// the stream that has most.
double SecondsIn(const std::string& path, std::int64_t from, std::int64_t to) {
    std::map<QString, double> streams;
    for (const QStringList& fields : PacketLines(path, "stream_index,duration_time,pos")) {
        const std::int64_t pos = fields.value(2).toLongLong();
        if (pos >= from && pos < to) {
            streams[fields.value(0)] += fields.value(1).toDouble();
        }
    }
    double most = 0;
    for (const auto& [stream, seconds] : streams) {
        most = std::max(most, seconds);
    }
    return most;
}

// Where the last packet of the file ends, in seconds of decode time.
double MediaEnd(const std::string& path) {
    double end = 0;
    for (const QStringList& fields : PacketLines(path, "dts_time,duration_time")) {
        end = std::max(end, fields.value(0).toDouble() + fields.value(1).toDouble());
    }
    return end;
}

class Mp4FragmentRepairTest : public RepairFixture {
protected:
    // A four-second recording in fragments of a second, laid out as flags ask, with the
    // muxer's further options; its bytes.
    std::string Fragmented(const std::string& name, const std::string& flags,
                           const QStringList& options = {}) {
        MakeMedia(Path("source.mp4"), MediaKind::Mp4H264Aac, 4);
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", QStringList{"-nostdin", "-v", "error", "-y", "-i",
                                           QString::fromStdString(Path("source.mp4")), "-c", "copy",
                                           "-movflags", QString::fromStdString(flags)}
                                   << options << QString::fromStdString(Path(name)));
        EXPECT_TRUE(ffmpeg.waitForFinished(60'000));
        return ReadWhole(Path(name));
    }

    StrategyRun Run(const std::string& name) {
        TMp4FragmentRepair strategy;
        return RunStrategy(strategy, Path(name), Path("scratch.mp4"));
    }
};

// Cut inside its last moof, or inside the media data after it, the recording is copied up to
// its last whole fragment, byte for byte, and FFmpeg reads every packet before that.
TEST_F(Mp4FragmentRepairTest, DropsTheIncompleteLastFragment) {
    const std::string whole = Fragmented("whole.mp4", std::string(FromMoof) + NoIndex);
    const std::vector<TMp4Box> moofs = TopLevel(whole, "moof");
    ASSERT_GE(moofs.size(), 4u);
    const TMp4Box last = moofs.back();
    struct Case {
        const char* name;
        std::int64_t cut;
        TMessage note;
    };
    for (const Case& test :
         {Case{"in the moof", last.Start + 40, MsgRepairDidCut},
          Case{"in the media data", last.End + 200, MsgRepairDidDropFragments}}) {
        SCOPED_TRACE(test.name);
        Write(Path("cut.mp4"), whole.substr(0, static_cast<std::size_t>(test.cut)));
        const StrategyRun run = Run("cut.mp4");
        ASSERT_TRUE(run.Taken);
        ASSERT_FALSE(run.Answer.Refused) << run.Answer.Refusal.Message;
        EXPECT_EQ(
            FirstDifference(run.Written, whole.substr(0, static_cast<std::size_t>(last.Start))),
            -1);
        ASSERT_EQ(run.Answer.Done.size(), 1u);
        EXPECT_EQ(run.Answer.Done[0].Message, test.note);
        EXPECT_EQ(run.Answer.Done[0].Figures.at(0), std::to_string(test.cut - last.Start));
        EXPECT_EQ(FfmpegDecodeErrors(Path("scratch.mp4")), "");
        EXPECT_EQ(Packets(Path("scratch.mp4")),
                  PacketsOutside(Path("whole.mp4"), last.Start, INT64_MAX));
    }
    // The fragment lost holds a second of video and about as much audio.
    const StrategyRun run = Run("cut.mp4");
    EXPECT_NEAR(std::stod(run.Answer.Done.at(0).Figures.at(1)),
                SecondsIn(Path("whole.mp4"), last.Start, INT64_MAX), 0.01);
}

// The producer reference time (prft) written before each moof goes with the fragment it
// belongs to.
TEST_F(Mp4FragmentRepairTest, TheBoxesBeforeALostMoofGoWithIt) {
    const std::string whole =
        Fragmented("whole.mp4", std::string(FromMoof) + NoIndex, {"-write_prft", "wallclock"});
    const std::vector<TMp4Box> times = TopLevel(whole, "prft");
    const TMp4Box last = TopLevel(whole, "moof").back();
    ASSERT_FALSE(times.empty());
    ASSERT_EQ(times.back().End, last.Start);
    const std::int64_t cut = last.End + 100;
    Write(Path("cut.mp4"), whole.substr(0, static_cast<std::size_t>(cut)));

    const StrategyRun run = Run("cut.mp4");
    ASSERT_TRUE(run.Taken);
    EXPECT_EQ(
        FirstDifference(run.Written, whole.substr(0, static_cast<std::size_t>(times.back().Start))),
        -1);
    ASSERT_EQ(run.Answer.Done.size(), 1u);
    EXPECT_EQ(run.Answer.Done[0].Message, MsgRepairDidDropFragments);
    EXPECT_EQ(run.Answer.Done[0].Figures.at(0), std::to_string(cut - times.back().Start));
    EXPECT_EQ(FfmpegDecodeErrors(Path("scratch.mp4")), "");
}

// The segment indexes (sidx) at the front name every fragment, the lost one too: they are left
// out, and the fragments after them move up, their data placed from their moofs.
TEST_F(Mp4FragmentRepairTest, SegmentIndexesThatNameTheLostFragmentAreLeftOut) {
    const std::string whole =
        Fragmented("whole.mp4", std::string(FromMoof) + "+global_sidx" + NoIndex);
    const std::vector<TMp4Box> indexes = TopLevel(whole, "sidx");
    ASSERT_FALSE(indexes.empty());
    const TMp4Box last = TopLevel(whole, "moof").back();
    Write(Path("cut.mp4"), whole.substr(0, static_cast<std::size_t>(last.End + 100)));

    const StrategyRun run = Run("cut.mp4");
    ASSERT_TRUE(run.Taken);
    const auto first = static_cast<std::size_t>(indexes.front().Start);
    const auto after = static_cast<std::size_t>(indexes.back().End);
    EXPECT_EQ(FirstDifference(run.Written,
                              whole.substr(0, first) + whole.substr(after, last.Start - after)),
              -1);
    ASSERT_EQ(run.Answer.Done.size(), 2u);
    EXPECT_EQ(run.Answer.Done[0].Message, MsgRepairDidDropFragments);
    EXPECT_EQ(run.Answer.Done[1].Message, MsgRepairDidDropIndex);
    EXPECT_EQ(FfmpegDecodeErrors(Path("scratch.mp4")), "");
    EXPECT_EQ(Packets(Path("scratch.mp4")),
              PacketsOutside(Path("whole.mp4"), last.Start, INT64_MAX));
}

// Where the moofs of the file start, and the moofs its mfra names, in order without repeats.
std::vector<std::int64_t> MoofStarts(const std::string& bytes) {
    std::vector<std::int64_t> starts;
    for (const TMp4Box& moof : TopLevel(bytes, "moof")) {
        starts.push_back(moof.Start);
    }
    return starts;
}

std::vector<std::int64_t> IndexedMoofs(const std::string& bytes) {
    const std::vector<TMp4Box> mfra = TopLevel(bytes, "mfra");
    std::vector<std::int64_t> moofs =
        mfra.empty() ? std::vector<std::int64_t>{} : IndexedMoofs(bytes, mfra.front());
    std::sort(moofs.begin(), moofs.end());
    moofs.erase(std::unique(moofs.begin(), moofs.end()), moofs.end());
    return moofs;
}

// The recorder's last fragment never reached the disk, which left zeros in its place before
// the random-access index: the copy ends with mfra, whose entries name the fragments kept and
// whose mfro gives its own size.
TEST_F(Mp4FragmentRepairTest, TheRandomAccessIndexNamesOnlyTheFragmentsKept) {
    const std::string whole = Fragmented("whole.mp4", FromFileStart);
    const std::vector<TMp4Box> moofs = TopLevel(whole, "moof");
    const std::vector<TMp4Box> mfra = TopLevel(whole, "mfra");
    ASSERT_FALSE(moofs.empty());
    ASSERT_EQ(mfra.size(), 1u);
    const auto last = static_cast<std::size_t>(moofs.back().Start);
    const auto index = static_cast<std::size_t>(mfra[0].Start);
    Write(Path("zeroed.mp4"),
          whole.substr(0, last) + std::string(index - last, '\0') + whole.substr(index));

    const StrategyRun run = Run("zeroed.mp4");
    ASSERT_TRUE(run.Taken);
    ASSERT_FALSE(run.Answer.Refused);
    EXPECT_EQ(FirstDifference(run.Written.substr(0, last), whole.substr(0, last)), -1);
    const std::vector<TMp4Box> rebuilt = TopLevel(run.Written, "mfra");
    ASSERT_EQ(rebuilt.size(), 1u);
    EXPECT_EQ(rebuilt[0].Start, static_cast<std::int64_t>(last));
    EXPECT_EQ(rebuilt[0].End, static_cast<std::int64_t>(run.Written.size()));
    std::vector<std::int64_t> expected = MoofStarts(whole);
    expected.pop_back();
    ASSERT_EQ(IndexedMoofs(whole), MoofStarts(whole));
    EXPECT_EQ(IndexedMoofs(run.Written), expected);
    const auto* data = reinterpret_cast<const unsigned char*>(run.Written.data());
    EXPECT_EQ(Be32(data + rebuilt[0].End - 12), Mp4Type("mfro"));
    EXPECT_EQ(Be32(data + rebuilt[0].End - 4), rebuilt[0].End - rebuilt[0].Start);
    ASSERT_EQ(run.Answer.Done.size(), 2u);
    EXPECT_EQ(run.Answer.Done[0].Message, MsgRepairDidCut);
    EXPECT_EQ(run.Answer.Done[0].Figures.at(0), std::to_string(index - last));
    EXPECT_EQ(run.Answer.Done[1].Message, MsgRepairDidIndex);
    EXPECT_EQ(FfmpegDecodeErrors(Path("scratch.mp4")), "");
    EXPECT_EQ(Packets(Path("scratch.mp4")),
              PacketsOutside(Path("whole.mp4"), static_cast<std::int64_t>(last), INT64_MAX));
}

// Zeros over a fragment, or over the start of its media data, are skipped to the next moof:
// the fragment is dropped, every other one kept and moved back over it (with the offsets from
// the file's start and mfra's entries), and FFmpeg reads all their packets.
TEST_F(Mp4FragmentRepairTest, SkipsAZeroedStretchToTheNextFragment) {
    struct Case {
        const char* flags;
        bool overMoof;
    };
    for (const Case& test : {Case{FromMoof, true}, Case{FromMoof, false}, Case{FromFileStart, true},
                             Case{FromFileStart, false}}) {
        SCOPED_TRACE(std::string(test.flags) + (test.overMoof ? " moof" : " media data"));
        const std::string whole = Fragmented("whole.mp4", test.flags);
        const std::vector<TMp4Box> moofs = TopLevel(whole, "moof");
        ASSERT_GE(moofs.size(), 3u);
        const auto from = static_cast<std::size_t>(moofs[1].Start);
        const auto to = static_cast<std::size_t>(moofs[2].Start);
        const auto zeros = static_cast<std::size_t>(test.overMoof ? from : moofs[1].End);
        ASSERT_LT(zeros + 4096, to);
        std::string zeroed = whole;
        zeroed.replace(zeros, 4096, 4096, '\0');
        Write(Path("zeroed.mp4"), zeroed);

        const StrategyRun run = Run("zeroed.mp4");
        ASSERT_TRUE(run.Taken);
        ASSERT_FALSE(run.Answer.Refused);
        const auto index = static_cast<std::size_t>(TopLevel(whole, "mfra").at(0).Start);
        EXPECT_EQ(FirstDifference(run.Written.substr(0, from), whole.substr(0, from)), -1);
        if (std::string(test.flags) == FromMoof) {
            EXPECT_EQ(
                FirstDifference(run.Written.substr(from, index - to), whole.substr(to, index - to)),
                -1);
        }
        ASSERT_EQ(run.Answer.Done.size(), 2u);
        EXPECT_EQ(run.Answer.Done[0].Message, MsgRepairDidSkipDamage);
        EXPECT_EQ(run.Answer.Done[0].Figures.at(0), std::to_string(to - from));
        EXPECT_NEAR(std::stod(run.Answer.Done[0].Figures.at(1)),
                    SecondsIn(Path("whole.mp4"), static_cast<std::int64_t>(from),
                              static_cast<std::int64_t>(to)),
                    0.01);
        EXPECT_EQ(run.Answer.Done[1].Message, MsgRepairDidIndex);
        EXPECT_EQ(IndexedMoofs(run.Written), MoofStarts(run.Written));
        EXPECT_EQ(MoofStarts(run.Written).size(), moofs.size() - 1);
        EXPECT_EQ(FfmpegDecodeErrors(Path("scratch.mp4")), "");
        EXPECT_EQ(Packets(Path("scratch.mp4")),
                  PacketsOutside(Path("whole.mp4"), static_cast<std::int64_t>(from),
                                 static_cast<std::int64_t>(to)));
    }
}

// mehd's fragment duration ends where the kept fragments end, in the movie's time scale.
TEST_F(Mp4FragmentRepairTest, TheMovieExtendsHeaderGetsTheDurationKept) {
    std::string whole = Fragmented("plain.mp4", std::string(FromMoof) + NoIndex);
    const TMp4Box moov = TopLevel(whole, "moov").at(0);
    const std::vector<TMp4Box> children = Boxes(whole, moov.DataStart, moov.End);
    const auto mvex = std::find_if(children.begin(), children.end(),
                                   [](const TMp4Box& box) { return box.Type == Mp4Type("mvex"); });
    ASSERT_NE(mvex, children.end());
    // The recorder wrote the duration it meant to record, 4 s at mvhd's 1000 a second.
    std::string mehd;
    AppendBigEndian(mehd, 0, 4);
    AppendBigEndian(mehd, 4000, 4);
    mehd = Mp4BoxBytes(Mp4Type("mehd"), mehd);
    whole.insert(static_cast<std::size_t>(mvex->DataStart), mehd);
    for (const std::int64_t at : {moov.Start, mvex->Start}) {
        auto* size = reinterpret_cast<unsigned char*>(whole.data() + at);
        PutBigEndian(size, Be32(size) + mehd.size(), 4);
    }
    const TMp4Box last = TopLevel(whole, "moof").back();
    Write(Path("whole.mp4"), whole);
    Write(Path("cut.mp4"), whole.substr(0, static_cast<std::size_t>(last.End + 100)));

    const StrategyRun run = Run("cut.mp4");
    ASSERT_TRUE(run.Taken);
    ASSERT_EQ(run.Written.size(), static_cast<std::size_t>(last.Start));
    const auto at = static_cast<std::size_t>(mvex->DataStart);
    EXPECT_EQ(FirstDifference(run.Written.substr(0, at + 12), whole.substr(0, at + 12)), -1);
    EXPECT_EQ(
        FirstDifference(run.Written.substr(at + 16), whole.substr(at + 16, last.Start - at - 16)),
        -1);
    const double kept =
        Be32(reinterpret_cast<const unsigned char*>(run.Written.data() + at + 12)) / 1000.0;
    EXPECT_NEAR(kept, MediaEnd(Path("scratch.mp4")), 0.002);
    EXPECT_LT(kept, MediaEnd(Path("whole.mp4")) - 0.1);
}

// A whole fragmented file is not the strategy's: with its index or without, its data placed
// either way; the repair leaves it alone as OK.
TEST_F(Mp4FragmentRepairTest, LeavesAWholeFragmentedFileAlone) {
    for (const std::string& flags :
         {std::string(FromMoof), std::string(FromMoof) + NoIndex, std::string(FromFileStart)}) {
        SCOPED_TRACE(flags);
        Fragmented("whole.mp4", flags);
        EXPECT_FALSE(Run("whole.mp4").Taken);
        const TRepairOutcome outcome = Repair("whole.mp4");
        EXPECT_EQ(outcome.Result, Kind::NotNeeded) << outcome.Refusal.Message;
        EXPECT_FALSE(Exists(Path("[Repaired]whole.mp4")));
    }
}

// Through the whole repair: a recording cut by a power loss is damaged, and its "[Repaired]"
// copy keeps the samples exactly, checks as OK and decodes cleanly; the input stays as it was.
TEST_F(Mp4FragmentRepairTest, ARecordingCutOffIsRepairedWithoutARemux) {
    const std::string whole = Fragmented("whole.mp4", FromFileStart);
    const std::string cut = whole.substr(0, whole.size() * 85 / 100);
    Write(Path("cut.mp4"), cut);
    const TRepairOutcome outcome = Repair("cut.mp4");
    EXPECT_EQ(outcome.Before.Verdict, TCheckResult::Kind::Damaged);
    ASSERT_EQ(outcome.Result, Kind::Repaired) << outcome.Refusal.Message;
    EXPECT_EQ(outcome.After->Verdict, TCheckResult::Kind::Ok) << outcome.After->Reason;
    ASSERT_FALSE(outcome.Done.empty());
    EXPECT_EQ(outcome.Done[0].Message, MsgRepairDidDropFragments);
    EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
    const auto kept = static_cast<std::int64_t>(ReadWhole(outcome.OutputPath).size());
    EXPECT_EQ(Packets(outcome.OutputPath), PacketsOutside(Path("whole.mp4"), kept, INT64_MAX));
    EXPECT_EQ(ReadWhole(Path("cut.mp4")), cut);
}

// The repair reports the bytes it has handled and ends soon when stopped, writing nothing.
TEST_F(Mp4FragmentRepairTest, ReportsProgressAndStops) {
    const std::string whole = Fragmented("whole.mp4", FromFileStart);
    Write(Path("cut.mp4"), whole.substr(0, whole.size() - 500));
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped);
        const int in = ::open(Path("cut.mp4").c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(Path("out.mp4").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        TFileBytes bytes(in, static_cast<std::int64_t>(whole.size() - 500));
        const std::atomic<bool> stop{stopped};
        std::vector<std::int64_t> reported;
        const std::function<void(std::int64_t)> progress = [&](std::int64_t done) {
            reported.push_back(done);
        };
        const TCheckResult before;
        const TRepairReferences references;
        const std::string path = Path("cut.mp4");
        const TRepairAnswer answer =
            TMp4FragmentRepair().Repair({path, in, bytes, before, stop, progress, references}, out);
        ::close(in);
        ::close(out);
        EXPECT_EQ(answer.Refused, stopped);
        EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
        if (stopped) {
            EXPECT_EQ(answer.Refusal.Message, MsgRepairStopped);
        } else {
            ASSERT_FALSE(reported.empty());
            EXPECT_EQ(reported.back(), bytes.Size());
        }
    }
}

} // namespace
