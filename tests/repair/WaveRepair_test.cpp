#include "FfmpegOracle.h"
#include "RepairFixture.h"
#include "StrategyRun.h"
#include "support/ReadWhole.h"

#include "MediaDamage.h"
#include "MediaMaker.h"
#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/WaveRepair.h"

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

// The generator's WAV: fmt at 12, a LIST of 34 bytes at 36, the samples after "data" at 70.
constexpr std::size_t DataTag = 70;
constexpr std::size_t Samples = DataTag + 8;
constexpr std::size_t Frame = 4; // 16-bit stereo

std::string WithLe32(std::string bytes, std::size_t at, std::uint32_t value) {
    std::string field;
    AppendLittleEndian(field, value, 4);
    return bytes.replace(at, 4, field);
}

// The whole file's header with its sizes set for frames whole frames, and those samples.
std::string Expected(const std::string& whole, std::size_t frames) {
    const auto sampleBytes = static_cast<std::uint32_t>(frames * Frame);
    std::string bytes = whole.substr(0, Samples + sampleBytes);
    return WithLe32(WithLe32(bytes, 4, sampleBytes + Samples - 8), DataTag + 4, sampleBytes);
}

std::vector<TMessage> Messages(const std::vector<TRepairNote>& notes) {
    std::vector<TMessage> messages;
    for (const TRepairNote& note : notes) {
        messages.push_back(note.Message);
    }
    return messages;
}

class WaveRepairTest : public RepairFixture {
protected:
    void SetUp() override {
        MakeMedia(Path("whole.wav"), MediaKind::Wav, 1.0);
        whole = ReadWhole(Path("whole.wav"));
        ASSERT_EQ(whole.substr(DataTag, 4), "data");
        ASSERT_EQ(Le32(reinterpret_cast<const unsigned char*>(whole.data() + DataTag + 4)),
                  whole.size() - Samples);
    }
    StrategyRun Run(const std::string& bytes) {
        Write(Path("in.wav"), bytes);
        TWaveRepair strategy;
        return RunStrategy(strategy, Path("in.wav"), Path("out.wav"));
    }
    std::string whole;
};

// Sizes of 0 or all ones (a recorder that lost power), a cut in the middle of a frame and a
// wiped RIFF header give back the samples present, to the last whole frame.
TEST_F(WaveRepairTest, SetsTheSizesToTheWholeFramesPresent) {
    const std::size_t frames = (whole.size() - Samples) / Frame;
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
        std::string expected;
        std::vector<TMessage> done;
        std::string dropped;
    };
    const auto zeroSizes = [](const std::string& bytes) {
        return WithLe32(WithLe32(bytes, 4, 0), DataTag + 4, 0);
    };
    const Case cases[] = {
        {"sizes zero", zeroSizes, whole, {MsgRepairDidSizes}, ""},
        {"sizes all ones",
         [](const std::string& bytes) {
             return WithLe32(WithLe32(bytes, 4, ~0u), DataTag + 4, ~0u);
         },
         whole,
         {MsgRepairDidSizes},
         ""},
        {"cut in a frame",
         [](const std::string& bytes) { return bytes.substr(0, Samples + 1000 * Frame + 3); },
         Expected(whole, 1000),
         {MsgRepairDidSizes, MsgRepairDidCut},
         "3"},
        {"sizes zero and cut",
         [&](const std::string& bytes) { return zeroSizes(bytes).substr(0, Samples + 4001); },
         Expected(whole, 1000),
         {MsgRepairDidSizes, MsgRepairDidCut},
         "1"},
        {"RIFF header wiped",
         [](const std::string& bytes) { return std::string(12, '\0') + bytes.substr(12); },
         whole,
         {MsgRepairDidSizes},
         ""},
    };
    ASSERT_EQ(Expected(whole, frames), whole);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const StrategyRun run = Run(test.damage(whole));
        ASSERT_TRUE(run.Taken);
        ASSERT_FALSE(run.Answer.Refused);
        EXPECT_EQ(run.Written, test.expected);
        EXPECT_EQ(Messages(run.Answer.Done), test.done);
        if (!test.dropped.empty()) {
            EXPECT_EQ(run.Answer.Done.back().Figures, std::vector<std::string>{test.dropped});
        }
    }
}

// Nothing is written for a WAV whose fmt chunk is lost with its head, and for one without a
// whole frame; a WAV whose sizes are right is left to other strategies, and a head wiped past
// the data tag leaves nothing that says WAV.
TEST_F(WaveRepairTest, RefusesWhatCannotHonestlyBeRebuilt) {
    struct Case {
        const char* name;
        std::string bytes;
        bool taken;
        TMessage why;
    };
    const Case cases[] = {
        {"sizes right", whole, false, MsgPlaceholder},
        {"fmt wiped", std::string(DataTag, '\0') + whole.substr(DataTag), true,
         MsgRepairNothingUsable},
        {"no whole frame", WithLe32(whole.substr(0, Samples + 3), DataTag + 4, 0), true,
         MsgRepairNothingUsable},
        {"data tag wiped", std::string(DataTag + 2, '\0') + whole.substr(DataTag + 2), false,
         MsgPlaceholder},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const StrategyRun run = Run(test.bytes);
        EXPECT_EQ(run.Taken, test.taken);
        if (test.taken) {
            EXPECT_TRUE(run.Answer.Refused);
            EXPECT_EQ(run.Answer.Refusal.Message, test.why);
        }
    }
}

// A recording past 4 GiB whose header says nothing of its size becomes RF64: a ds64 chunk
// with the RIFF size, the data size and the frame count, and the 32-bit sizes all ones. The
// input is a sparse file; only the plan is made.
TEST_F(WaveRepairTest, WritesRf64WhereTheDataPassesFourGiB) {
    const std::string header = WithLe32(WithLe32(whole.substr(0, 36), 4, 0), 16, 16) +
                               std::string("data") + std::string(4, '\0');
    const std::int64_t sampleBytes = (std::int64_t{1} << 32) + 4 * 1000;
    Write(Path("big.wav"), header);
    ASSERT_EQ(::truncate(Path("big.wav").c_str(), 44 + sampleBytes + 2), 0);
    const int in = ::open(Path("big.wav").c_str(), O_RDONLY | O_CLOEXEC);
    TFileBytes bytes(in, 44 + sampleBytes + 2);
    TRepairPlan plan;
    const TRepairAnswer answer = PlanWaveRepair(bytes, plan);
    ::close(in);

    ASSERT_FALSE(answer.Refused);
    std::string head = "RF64" + std::string(4, '\xff') + "WAVE" + "ds64";
    AppendLittleEndian(head, 28, 4);
    AppendLittleEndian(head, static_cast<std::uint64_t>(4 + 36 + 24 + 8 + sampleBytes), 8);
    AppendLittleEndian(head, static_cast<std::uint64_t>(sampleBytes), 8);
    AppendLittleEndian(head, static_cast<std::uint64_t>(sampleBytes / Frame), 8);
    AppendLittleEndian(head, 0, 4);
    ASSERT_EQ(plan.Pieces().size(), 4u);
    EXPECT_EQ(plan.Pieces()[0].Bytes, head);
    EXPECT_EQ(plan.Pieces()[1].Offset, 12);
    EXPECT_EQ(plan.Pieces()[1].Length, 24);
    EXPECT_EQ(plan.Pieces()[2].Bytes, "data" + std::string(4, '\xff'));
    EXPECT_EQ(plan.Pieces()[3].Offset, 44);
    EXPECT_EQ(plan.Pieces()[3].Length, sampleBytes);
    EXPECT_EQ(Messages(answer.Done), (std::vector<TMessage>{MsgRepairDidSizes, MsgRepairDidCut}));
}

// An RF64 file cut below 4 GiB is written as plain RIFF, with the sizes of what is present.
TEST_F(WaveRepairTest, WritesRiffWhenAnRf64FileIsCutBelowFourGiB) {
    std::string ds64 = "ds64" + std::string(4, '\0');
    ds64 = WithLe32(ds64, 4, 28);
    for (const std::uint64_t value : {1ull << 33, 1ull << 32, 1ull << 30}) {
        AppendLittleEndian(ds64, value, 8);
    }
    AppendLittleEndian(ds64, 0, 4);
    const std::string rf64 = "RF64" + std::string(4, '\xff') + "WAVE" + ds64 +
                             whole.substr(12, DataTag - 12) + "data" + std::string(4, '\xff') +
                             whole.substr(Samples, 800);
    const StrategyRun run = Run(rf64);
    ASSERT_TRUE(run.Taken);
    ASSERT_FALSE(run.Answer.Refused);
    EXPECT_EQ(run.Written, Expected(whole, 200));
}

// Through the engine with every strategy: a cut WAV and one whose RIFF header was wiped come
// back as copies that the content check finds OK and FFmpeg decodes without a word, as long
// as the samples present.
TEST_F(WaveRepairTest, RepairedCopiesCheckOkAndDecodeCleanly) {
    TruncateFile(Path("whole.wav"), Path("cut.wav"), 0.6);
    Write(Path("wiped.wav"), std::string(12, '\0') + whole.substr(12));
    const std::size_t cutFrames = (ReadWhole(Path("cut.wav")).size() - Samples) / Frame;
    for (const auto& [name, expected] :
         {std::pair<std::string, std::string>{"cut.wav", Expected(whole, cutFrames)},
          {"wiped.wav", whole}}) {
        SCOPED_TRACE(name);
        const std::string input = ReadWhole(Path(name));
        const TRepairOutcome outcome = Repair(name);
        ASSERT_EQ(outcome.Result, TRepairOutcome::Kind::Repaired);
        EXPECT_EQ(outcome.Before.Verdict, TCheckResult::Kind::Damaged);
        EXPECT_EQ(ReadWhole(outcome.OutputPath), expected);
        EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
        EXPECT_NEAR(FfprobeDuration(outcome.OutputPath),
                    static_cast<double>(expected.size() - Samples) / (44100 * Frame), 0.001);
        EXPECT_EQ(ReadWhole(Path(name)), input);
    }
}

} // namespace
