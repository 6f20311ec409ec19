#include "FfmpegOracle.h"
#include "RepairFixture.h"
#include "StrategyRun.h"

#include "check/ByteOrder.h"
#include "repair/AiffRepair.h"

namespace {

using namespace std::string_literals;

constexpr std::uint32_t Frame = 4; // 16-bit stereo
// 44100 as an 80-bit extended float.
const std::string Rate44100 = "\x40\x0e\xac\x44\0\0\0\0\0\0"s;

std::string Be32Bytes(std::uint32_t value) {
    std::string bytes;
    AppendBigEndian(bytes, value, 4);
    return bytes;
}

// An AIFF (or AIFF-C of the compression type) of frames frames of 16-bit stereo at 44.1 kHz,
// its headers declaring declaredFrames.
std::string Aiff(std::uint32_t frames, std::uint32_t declaredFrames, const std::string& type = "") {
    std::string comm = "\0\2"s + Be32Bytes(declaredFrames) + "\0\x10"s + Rate44100;
    std::string fver;
    if (!type.empty()) {
        comm += type + "\0\0"s;
        fver = "FVER" + Be32Bytes(4) + "\xa2\x80\x51\x40"s;
    }
    std::string samples(frames * Frame, '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<char>((i * 37) % 251);
    }
    const std::string body = (type.empty() ? "AIFF" : "AIFC") + fver + "COMM" +
                             Be32Bytes(static_cast<std::uint32_t>(comm.size())) + comm + "SSND" +
                             Be32Bytes(8 + declaredFrames * Frame) + std::string(8, '\0') + samples;
    return "FORM" +
           Be32Bytes(static_cast<std::uint32_t>(4 + body.size() - 4 +
                                                (declaredFrames - frames) * Frame)) +
           body;
}

class AiffRepairTest : public RepairFixture {
protected:
    StrategyRun Run(const std::string& bytes) {
        Write(Path("in.aiff"), bytes);
        TAiffRepair strategy;
        return RunStrategy(strategy, Path("in.aiff"), Path("out.aiff"));
    }
};

std::vector<TMessage> Messages(const std::vector<TRepairNote>& notes) {
    std::vector<TMessage> messages;
    for (const TRepairNote& note : notes) {
        messages.push_back(note.Message);
    }
    return messages;
}

// A cut AIFF or AIFF-C gets FORM and SSND sizes and COMM's frame count of the whole frames
// present; sizes of zero are set too. FFmpeg decodes each copy cleanly for as long as it holds.
TEST_F(AiffRepairTest, SetsTheSizesAndFrameCountToTheWholeFramesPresent) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
        std::vector<TMessage> done;
    };
    std::string zeroSizes = Aiff(1000, 1000);
    zeroSizes.replace(4, 4, std::string(4, '\0'));
    zeroSizes.replace(zeroSizes.find("SSND") + 4, 4, std::string(4, '\0'));
    const Case cases[] = {
        {"AIFF cut in a frame",
         Aiff(44100, 44100).substr(0, Aiff(1000, 1000).size() + 2),
         Aiff(1000, 1000),
         {MsgRepairDidSizes, MsgRepairDidCut}},
        {"AIFF-C cut in a frame",
         Aiff(44100, 44100, "sowt").substr(0, Aiff(800, 800, "sowt").size() + 3),
         Aiff(800, 800, "sowt"),
         {MsgRepairDidSizes, MsgRepairDidCut}},
        {"sizes zero", zeroSizes, Aiff(1000, 1000), {MsgRepairDidSizes}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const StrategyRun run = Run(test.bytes);
        ASSERT_TRUE(run.Taken);
        ASSERT_FALSE(run.Answer.Refused);
        EXPECT_EQ(run.Written, test.expected);
        EXPECT_EQ(Messages(run.Answer.Done), test.done);
        EXPECT_EQ(FfmpegDecodeErrors(Path("out.aiff")), "");
        EXPECT_NEAR(FfprobeDuration(Path("out.aiff")),
                    static_cast<double>(test.expected.size()) / (44100 * Frame), 0.01);
    }
}

// Compressed AIFF-C whose frames have no size of their own and a file without a whole frame
// are not written; a file whose sizes are right is left to other strategies.
TEST_F(AiffRepairTest, RefusesWhatCannotBeSetRight) {
    struct Case {
        const char* name;
        std::string bytes;
        TMessage why;
    };
    const Case cases[] = {
        {"whole", Aiff(1000, 1000), MsgPlaceholder},
        {"IMA ADPCM", Aiff(1000, 1000, "ima4").substr(0, 2000), MsgRepairUnsupported},
        {"no whole frame", Aiff(1000, 1000).substr(0, Aiff(0, 0).size() + 3),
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

} // namespace
