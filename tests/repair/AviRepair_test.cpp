#include "FfmpegOracle.h"
#include "RepairFixture.h"
#include "StrategyRun.h"
#include "support/ReadWhole.h"

#include "MediaDamage.h"
#include "MediaMaker.h"
#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/AviKeyFrames.h"
#include "repair/AviRepair.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

std::uint32_t Le32At(const std::string& bytes, std::size_t at) {
    return Le32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}

std::string WithLe32(std::string bytes, std::size_t at, std::uint32_t value) {
    std::string field;
    AppendLittleEndian(field, value, 4);
    return bytes.replace(at, 4, field);
}

struct Entry {
    std::string Id;
    std::uint32_t Flags = 0;
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
    bool operator==(const Entry&) const = default;
};

// The entries of a file's idx1, which ends the file.
std::vector<Entry> Idx1Entries(const std::string& file) {
    const std::size_t at = file.rfind("idx1");
    std::vector<Entry> entries;
    for (std::size_t e = at + 8; e + 16 <= file.size(); e += 16) {
        entries.push_back(
            {file.substr(e, 4), Le32At(file, e + 4), Le32At(file, e + 8), Le32At(file, e + 12)});
    }
    return entries;
}

std::vector<TMessage> Messages(const std::vector<TRepairNote>& notes) {
    std::vector<TMessage> messages;
    for (const TRepairNote& note : notes) {
        messages.push_back(note.Message);
    }
    return messages;
}

// The generator's AVI (MPEG-4 part 2 and MP3): avih at 24, the two stream headers at 100 and
// 4352, the movi list and the idx1 after it.
class AviRepairTest : public RepairFixture {
protected:
    void SetUp() override {
        MakeMedia(Path("whole.avi"), MediaKind::AviMpeg4, 3.0);
        whole = ReadWhole(Path("whole.avi"));
        movi = whole.find("movi") - 8;
        idx1 = whole.rfind("idx1");
        ASSERT_EQ(whole.substr(24, 4), "avih");
        ASSERT_EQ(whole.substr(100, 4), "strh");
        ASSERT_EQ(whole.substr(4352, 4), "strh");
        ASSERT_EQ(idx1, movi + 8 + Le32At(whole, movi + 4));
        entries = Idx1Entries(whole);
    }
    StrategyRun Run(const std::string& bytes) {
        Write(Path("in.avi"), bytes);
        TAviRepair strategy;
        return RunStrategy(strategy, Path("in.avi"), Path("out.avi"));
    }
    // The whole file without its index, as a recorder that stopped before writing it leaves it.
    std::string WithoutIndex() const {
        return WithLe32(whole.substr(0, idx1), 4, static_cast<std::uint32_t>(idx1 - 8));
    }
    std::string whole;
    std::size_t movi = 0;
    std::size_t idx1 = 0;
    std::vector<Entry> entries;
};

// An AVI without idx1 gets the index the muxer wrote: every entry, the key frames told from
// the MPEG-4 VOPs; the file comes back byte for byte.
TEST_F(AviRepairTest, RebuildsTheIndexFromTheMoviChunks) {
    const StrategyRun run = Run(WithoutIndex());
    ASSERT_TRUE(run.Taken);
    ASSERT_FALSE(run.Answer.Refused);
    EXPECT_EQ(Messages(run.Answer.Done),
              (std::vector<TMessage>{MsgRepairDidSizes, MsgRepairDidIndex}));
    EXPECT_EQ(run.Answer.Done[1].Figures, std::vector<std::string>{std::to_string(entries.size())});
    EXPECT_EQ(Idx1Entries(run.Written), entries);
    EXPECT_EQ(run.Written, whole);
}

// A cut AVI keeps the chunks wholly present: the index is the first entries of the whole
// file's, and avih's frame count, OpenDML's dmlh one and each stream's length count those
// chunks.
TEST_F(AviRepairTest, KeepsTheWholeChunksOfACutFile) {
    // The muxer's 260-byte JUNK after the stream lists made an OpenDML extended header.
    ASSERT_EQ(whole.substr(8582, 8), "JUNK" + WithLe32("    ", 0, 260));
    const std::string extended = "LIST" + WithLe32("    ", 0, 260) + "odml" + "dmlh" +
                                 WithLe32("    ", 0, 248) +
                                 WithLe32(std::string(248, '\0'), 0, 9999);
    whole.replace(8582, extended.size(), extended);
    const std::size_t cut = movi + 8 + (idx1 - movi) * 6 / 10;
    const StrategyRun run = Run(whole.substr(0, cut));
    ASSERT_FALSE(run.Answer.Refused);
    std::vector<Entry> kept;
    for (const Entry& entry : entries) {
        if (movi + 8 + entry.Offset + 8 + entry.Size <= cut) {
            kept.push_back(entry);
        }
    }
    const auto count = [&](const char* id) {
        return static_cast<std::uint32_t>(
            std::count_if(kept.begin(), kept.end(), [&](const Entry& e) { return e.Id == id; }));
    };
    ASSERT_GT(kept.size(), 10u);
    ASSERT_LT(kept.size(), entries.size());
    EXPECT_EQ(Idx1Entries(run.Written), kept);
    const std::size_t end = movi + 8 + kept.back().Offset + 8 + kept.back().Size;
    EXPECT_EQ(run.Written.substr(movi + 8, end - movi - 8), whole.substr(movi + 8, end - movi - 8));
    EXPECT_EQ(Le32At(run.Written, 4), run.Written.size() - 8);
    EXPECT_EQ(Le32At(run.Written, movi + 4), end - movi - 8);
    EXPECT_EQ(Le32At(run.Written, 24 + 8 + 16), count("00dc"));   // avih dwTotalFrames
    EXPECT_EQ(Le32At(run.Written, 100 + 8 + 32), count("00dc"));  // video strh dwLength
    EXPECT_EQ(Le32At(run.Written, 4352 + 8 + 32), count("01wb")); // audio chunks, one a frame
    EXPECT_EQ(Messages(run.Answer.Done),
              (std::vector<TMessage>{MsgRepairDidSizes, MsgRepairDidIndex, MsgRepairDidCut}));
    EXPECT_EQ(run.Answer.Done[2].Figures, std::vector<std::string>{std::to_string(cut - end)});
}

// A chunk whose header is wiped is skipped to the next whole chunk and the rest indexed; the
// strategy does not take such a file, since the chunk before a damaged stretch may be damaged
// too: the remux drops what its decoder rejects.
TEST_F(AviRepairTest, SkipsADamagedChunkToTheNextWholeOne) {
    const Entry& hit = entries[20];
    const std::size_t at = movi + 8 + hit.Offset;
    std::string damaged = WithoutIndex();
    damaged.replace(at, 8, std::string(8, '\0'));
    EXPECT_FALSE(Run(damaged).Taken);

    const int in = ::open(Path("in.avi").c_str(), O_RDONLY | O_CLOEXEC);
    TFileBytes bytes(in, static_cast<std::int64_t>(damaged.size()));
    const std::atomic<bool> stop{false};
    TRepairPlan plan;
    StrategyRun run;
    run.Answer = PlanAviRepair(bytes, stop, plan);
    run.Written = plan.Apply(damaged);
    ::close(in);
    ASSERT_FALSE(run.Answer.Refused);
    std::vector<Entry> expected;
    const std::uint32_t skipped = 8 + hit.Size + (hit.Size & 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i != 20) {
            Entry entry = entries[i];
            entry.Offset -= i > 20 ? skipped : 0;
            expected.push_back(entry);
        }
    }
    EXPECT_EQ(Idx1Entries(run.Written), expected);
    EXPECT_EQ(Messages(run.Answer.Done),
              (std::vector<TMessage>{MsgRepairDidSizes, MsgRepairDidIndex, MsgRepairDidResync}));
    EXPECT_EQ(run.Answer.Done[2].Figures, (std::vector<std::string>{std::to_string(skipped), "1"}));
}

// Video of a coding whose key frames cannot be told is written without an index rather than
// with a wrong one, and avih no longer says it has one.
TEST_F(AviRepairTest, WritesNoIndexWhereKeyFramesCannotBeTold) {
    std::string unknown = whole;
    unknown.replace(100 + 12, 4, "ABCD");     // strh fccHandler
    unknown.replace(164 + 8 + 16, 4, "ABCD"); // strf biCompression
    const StrategyRun run = Run(unknown);
    ASSERT_FALSE(run.Answer.Refused);
    EXPECT_EQ(Messages(run.Answer.Done),
              (std::vector<TMessage>{MsgRepairDidSizes, MsgRepairDidDropIndex}));
    EXPECT_EQ(run.Written.size(), idx1);
    EXPECT_EQ(run.Written.find("idx1"), std::string::npos);
    EXPECT_EQ(Le32At(run.Written, 24 + 8 + 12) & 0x30u, 0u);
}

// A whole file's structure needs nothing: its damage is in the audio or video, left to the
// remux; a file whose headers are wiped holds nothing to rebuild from.
TEST_F(AviRepairTest, LeavesAWholeStructureAndRefusesAGoneOne) {
    struct Case {
        const char* name;
        std::string bytes;
        TMessage why;
    };
    const Case cases[] = {
        {"whole", whole, MsgPlaceholder},
        {"headers wiped", whole.substr(0, 12) + std::string(movi - 12, '\0') + whole.substr(movi),
         MsgRepairNothingUsable},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const StrategyRun run = Run(test.bytes);
        EXPECT_EQ(run.Taken, test.why != MsgPlaceholder);
        if (run.Taken) {
            EXPECT_TRUE(run.Answer.Refused);
            EXPECT_EQ(run.Answer.Refusal.Message, test.why);
        }
    }
}

// Key frames from the bitstream: an intra VOP of MPEG-4 part 2 (after its VOL headers), an IDR
// slice of H.264 (after SPS and PPS), every MJPEG frame; never an empty chunk.
TEST(AviKeyFramesTest, ToldFromTheVideoBitstream) {
    struct Case {
        const char* name;
        const char* fourcc;
        std::string frame;
        bool key;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"I-VOP after VOL", "XVID", "\0\0\1\xb0\1\0\0\1\xb5\x09\0\0\1\xb6\x10\x60"s, true},
        {"P-VOP", "FMP4", "\0\0\1\xb6\x50\x60"s, false},
        {"B-VOP", "DIVX", "\0\0\1\xb6\x90\x60"s, false},
        {"IDR after SPS, PPS", "H264", "\0\0\0\1\x67\x42\0\0\0\1\x68\xce\0\0\1\x65\x88"s, true},
        {"non-IDR slice", "avc1", "\0\0\0\1\x09\x10\0\0\1\x41\x9a"s, false},
        {"MJPEG", "MJPG", "\xff\xd8\xff\xe0"s, true},
        {"empty MJPEG chunk", "MJPG", ""s, false},
        {"unknown coding", "ABCD", "\0\0\1\xb6\x10"s, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(KeyFrame(VideoCodingOf(test.fourcc),
                           reinterpret_cast<const unsigned char*>(test.frame.data()),
                           test.frame.size()),
                  test.key);
    }
}

// Through the engine with every strategy: a cut AVI comes back as a copy that the content
// check finds OK and FFmpeg decodes without a word.
TEST_F(AviRepairTest, ACutFileRepairedChecksOkAndDecodesCleanly) {
    TruncateFile(Path("whole.avi"), Path("cut.avi"), 0.6);
    const std::string input = ReadWhole(Path("cut.avi"));
    const TRepairOutcome outcome = Repair("cut.avi");
    ASSERT_EQ(outcome.Result, TRepairOutcome::Kind::Repaired);
    EXPECT_EQ(outcome.Before.Why, TCheckResult::Cause::Truncated);
    EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
    EXPECT_NEAR(FfprobeDuration(outcome.OutputPath), outcome.Before.DecodedDuration, 0.1);
    EXPECT_EQ(ReadWhole(Path("cut.avi")), input);
}

} // namespace
