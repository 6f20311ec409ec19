#include "FfmpegOracle.h"
#include "RepairFixture.h"
#include "support/ReadWhole.h"

#include "MediaDamage.h"
#include "MediaMaker.h"

#include <algorithm>

namespace {

struct ReferenceCase {
    const char* name;
    double seconds;
    // libx265's parameters beyond the quick ones.
    const char* params;
};

class Mp4RebuildHevcRepair : public RepairFixture,
                             public ::testing::WithParamInterface<ReferenceCase> {};

// An HEVC recording that lost its index, with junk between two samples and its end cut within
// a group of pictures, rebuilt from a reference whose pictures come in another order than the
// recording's, so that its composition offsets, repeated, would show pictures at other times.
// With the order read from the slices, every picture kept is shown when the original shows it,
// and the pictures decode as the original's without the lost ones.
TEST_P(Mp4RebuildHevcRepair, ShowsEachPictureWhenTheOriginalDoes) {
    MakeMedia(Path("recorded.mp4"), MediaKind::Mp4HevcAac, 8, MediaSettings{.Quick = true});
    MakeMedia(Path("reference.mp4"), MediaKind::Mp4HevcAac, GetParam().seconds,
              MediaSettings{.Quick = true, .HevcParams = GetParam().params});
    RemoveIndex(Path("recorded.mp4"), Path("cut.mp4"), DataSize::Zero, 0.85);
    const std::vector<ProbedPacket> original = FirstStreamPackets(Path("recorded.mp4"));
    const std::string cut = ReadWhole(Path("cut.mp4"));
    const auto at = static_cast<std::size_t>(original[original.size() / 2].Position);
    std::string junk(3000, '\0');
    for (std::size_t i = 1000; i < junk.size(); ++i) {
        junk[i] = static_cast<char>(i * 7919 >> 3);
    }
    Write(Path("lost.mp4"), cut.substr(0, at) + junk + cut.substr(at));

    const TRepairOutcome outcome = Repair("lost.mp4", {Path("reference.mp4"), {}});
    ASSERT_EQ(outcome.Result, TRepairOutcome::Kind::Repaired) << outcome.Refusal.Message;
    EXPECT_EQ(FfmpegDecodeErrors(outcome.OutputPath), "");
    const std::vector<ProbedPacket> copy = FirstStreamPackets(outcome.OutputPath);
    ASSERT_GT(copy.size(), original.size() * 3 / 4);
    ASSERT_LT(copy.size(), original.size());
    // The copy holds the original's first packets.
    for (std::size_t i = 0; i < copy.size(); ++i) {
        EXPECT_EQ(copy[i].Time, original[i].Time) << "packet " << i;
    }

    // The original's frames in presentation order, those of the lost packets left out.
    std::vector<std::int64_t> shown;
    for (const ProbedPacket& packet : original) {
        shown.push_back(packet.Time);
    }
    std::sort(shown.begin(), shown.end());
    std::vector<bool> lost(shown.size());
    for (std::size_t i = copy.size(); i < original.size(); ++i) {
        lost[static_cast<std::size_t>(
            std::lower_bound(shown.begin(), shown.end(), original[i].Time) - shown.begin())] = true;
    }
    const std::vector<std::string> frames = DecodedFrameHashes(Path("recorded.mp4"), "v");
    std::vector<std::string> expected;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        if (!lost.at(k)) {
            expected.push_back(frames[k]);
        }
    }
    EXPECT_EQ(DecodedFrameHashes(outcome.OutputPath, "v"), expected);
}

INSTANTIATE_TEST_SUITE_P(References, Mp4RebuildHevcRepair,
                         ::testing::Values(ReferenceCase{"OfALengthBetweenKeyFrames", 3.5, ""},
                                           ReferenceCase{"WithKeyFramesFurtherApart", 4,
                                                         "keyint=40"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
