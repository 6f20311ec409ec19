/*
 * Checks that TMp4RebuildHevcOrder, built from an HEVC configuration record, turns each picture's
 * first slice into a count that sorts pictures as their presentation times do. One suite encodes
 * recordings with several libx265 settings. It finds each probed packet's access unit through a
 * window over the file and feeds first slices to Next in file order. It then compares the ranks of
 * the counts with the ranks of the times. Hand-made cases build parameter sets, records and slices
 * with the HevcUnits helpers and check every count or empty result. Next keeps state between
 * calls, so each case feeds its pictures in decode order to a fresh order object.
 */
#include "FfmpegOracle.h"
#include "HevcUnits.h"
#include "RepairFixture.h"

#include "MediaMaker.h"
#include "check/FileBytes.h"
#include "repair/Mp4RebuildHevcOrder.h"
#include "repair/Mp4RebuildNal.h"
#include "repair/Mp4RebuildReference.h"
#include "repair/Mp4RebuildWindow.h"

#include <algorithm>
#include <numeric>

namespace {

using Counts = std::vector<std::optional<std::int64_t>>;

// A count after the restarts of the counts before it.
std::int64_t After(std::int64_t restarts, std::int64_t count) {
    // Each restart adds 2^32, so any count after a later restart lies above every count before it
    // while counts stay within 32 bits. For example, After(1, 6) is 4294967302 and After(2, -2) is
    // 8589934590. The expected values show that the first picture already counts as one restart.
    return restarts * (std::int64_t{1} << 32) + count;
}

// nal_unit_type values.
enum : unsigned {
    TrailN = 0,
    TrailR = 1,
    RadlR = 7,
    RaslN = 8,
    RaslR = 9,
    BlaWLp = 16,
    IdrWRadl = 19,
    IdrNLp = 20,
    Cra = 21,
};

// Parameter sets that slices name but the record leaves out.
constexpr unsigned LeftOutSequence = 5;
// These ids appear in the case tables but are skipped when the record is built, so slices that
// name them cannot be read.
constexpr unsigned LeftOutPicture = 2;

// The order of a list of values: where each one's value would go were they sorted.
template <typename Value> std::vector<std::size_t> Ranks(const std::vector<Value>& values) {
    std::vector<std::size_t> sorted(values.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    // A stable sort gives equal values distinct ranks in input order. For example, {30, 10, 20}
    // sorts to indices {1, 2, 0}, giving ranks {2, 0, 1}.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<std::size_t> ranks(values.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        ranks[sorted[k]] = k;
    }
    return ranks;
}

struct StreamCase {
    const char* name;
    // libx265's parameters beyond the quick ones.
    const char* params;
    // The count check below multiplies this by 25, so each case expects 25 pictures a second.
    double seconds;
};

class HevcOrderOfRecordings : public RepairFixture,
                              public ::testing::WithParamInterface<StreamCase> {};

// Each picture's count, read from its first slice with the sample entry's parameter sets,
// sorts the pictures as their presentation times do, across IDR pictures, CRA pictures with
// and without leading pictures, the count's low bits wrapping and temporal sub-layers.
TEST_P(HevcOrderOfRecordings, SortsThePicturesAsTheirTimesDo) {
    const std::string path = Path("recording.mp4");
    MakeMedia(path, MediaKind::Mp4HevcAac, GetParam().seconds,
              MediaSettings{.Quick = true, .HevcParams = GetParam().params});
    const std::unique_ptr<TMp4RebuildReference> recording = TMp4RebuildReference::Open(path);
    ASSERT_NE(recording, nullptr);
    // Track 0 must be the HEVC video; its configuration record feeds the order.
    const TMp4RebuildTrack& video = recording->Tracks().at(0);
    ASSERT_TRUE(video.Nal.Hevc);
    TMp4RebuildHevcOrder order(video.Configuration);
    EXPECT_TRUE(order.Usable());
    TMp4RebuildWindow window(recording->Bytes(), recording->Bytes().Size());

    const std::vector<ProbedPacket> packets = FirstStreamPackets(path);
    std::vector<std::int64_t> times;
    std::vector<std::int64_t> counts;
    for (const ProbedPacket& packet : packets) {
        const TAccessUnit unit = FindAccessUnit(window, packet.Position, video.Nal);
        std::size_t available = 0;
        const unsigned char* slice =
            window.Bytes(unit.FirstSlice, static_cast<std::size_t>(unit.FirstSliceSize), available);
        ASSERT_NE(slice, nullptr);
        // Packets come in file order, which is decode order, and each count depends on the
        // pictures Next saw before it.
        const std::optional<std::int64_t> count = order.Next(slice, available);
        ASSERT_TRUE(count.has_value()) << "packet " << times.size();
        times.push_back(packet.Time);
        counts.push_back(*count);
    }
    EXPECT_EQ(counts.size(), static_cast<std::size_t>(GetParam().seconds * 25));
    // Times out of order prove the case reorders pictures, so the rank check below actually tests
    // something.
    EXPECT_FALSE(std::is_sorted(times.begin(), times.end()));
    // Ranks are compared rather than values, since counts and times use different scales.
    EXPECT_EQ(Ranks(counts), Ranks(times));
}

INSTANTIATE_TEST_SUITE_P(Structures, HevcOrderOfRecordings,
                         ::testing::Values(StreamCase{"CraEachSecond", "", 4},
                                           StreamCase{"IdrEachSecond", "open-gop=0", 4},
                                           StreamCase{"LowBitsWrap", "log2-max-poc-lsb=4", 6},
                                           StreamCase{"LeadingPictures",
                                                      "bframes=4:b-adapt=2:log2-max-poc-lsb=4", 6},
                                           StreamCase{"TemporalSubLayers", "temporal-layers=1", 4}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The counts of pictures in syntax no encoder at hand writes, as ITU-T H.265 8.3.1 derives
// them: a count follows on from the last picture of sub-layer 0 that is not a leading or
// sub-layer non-reference picture; IDR and BLA pictures and the first picture start again.
TEST(HevcOrderTest, DerivesTheCountsOfHandMadeStreams) {
    struct Picture {
        THevcSlice slice;
        unsigned pictureSet;
        std::optional<std::int64_t> expected;
        // Only the NAL unit's header and first byte are there.
        bool cut = false;
    };
    struct Case {
        const char* name;
        std::vector<THevcSequenceSet> sequences;
        std::vector<THevcPictureSet> pictures;
        std::vector<Picture> stream;
    };
    const THevcSequenceSet sixteen{.OrderBits = 4};
    const THevcPictureSet plain{};
    // After IDR 0 and pictures at 6 and 12, a picture at 5 of the kind given, then one whose low
    // bits are 3: 19 when it follows on from 12, 3 when from 5.
    const auto followsOn = [&](const char* name, THevcSlice between, std::int64_t after) {
        // With 4 low bits the window is 16. From 12, low bits 3 lie 9 back, at least half of 16,
        // so the count wraps to 19. From 5 they lie 2 back and give 3. Only a trailing reference
        // picture of sub-layer 0 becomes the picture that later counts follow on from.
        return Case{name,
                    {sixteen},
                    {plain},
                    {{{IdrNLp}, 0, After(1, 0)},
                     {{TrailR, 0, 6}, 0, After(1, 6)},
                     {{TrailR, 0, 12}, 0, After(1, 12)},
                     {between, 0, After(1, 5)},
                     {{TrailR, 0, 3}, 0, After(1, after)}}};
    };
    // First case: 2 after 12 wraps to 18, and 7 after 18 gives 23. The IDR restarts at 0. The
    // RADL's 14 lies 14 above 0, so it steps back a window to -2. The RADL is not followed on
    // from, so 5 follows 0.
    const Case cases[] = {
        {"low bits wrap, IDR starts again",
         {sixteen},
         {plain},
         {{{IdrNLp}, 0, After(1, 0)},
          {{TrailR, 0, 6}, 0, After(1, 6)},
          {{TrailR, 0, 12}, 0, After(1, 12)},
          {{TrailR, 0, 2}, 0, After(1, 18)},
          {{TrailR, 0, 7}, 0, After(1, 23)},
          {{IdrWRadl}, 0, After(2, 0)},
          {{RadlR, 0, 14}, 0, After(2, -2)},
          {{TrailR, 0, 5}, 0, After(2, 5)}}},
        followsOn("trailing picture", {TrailR, 0, 5}, 3),
        followsOn("sub-layer non-reference picture", {TrailN, 0, 5}, 19),
        followsOn("RADL picture", {RadlR, 0, 5}, 19),
        followsOn("RASL picture", {RaslR, 0, 5}, 19),
        followsOn("picture of sub-layer 1", {TrailR, 1, 5}, 19),
        {"CRA first, then CRA and BLA",
         {sixteen},
         {plain},
         {{{Cra, 0, 10}, 0, After(1, 10)},
          {{RaslN, 0, 8}, 0, After(1, 8)},
          {{TrailR, 0, 14}, 0, After(1, 14)},
          {{Cra, 0, 2}, 0, After(1, 18)},
          {{BlaWLp, 0, 11}, 0, After(2, 11)},
          {{TrailR, 0, 1}, 0, After(2, 17)}}},
        {"a first picture that is no IRAP picture starts the counts",
         {sixteen},
         {plain},
         {{{TrailN, 0, 13}, 0, After(1, 13)}, {{TrailR, 0, 15}, 0, After(1, 15)}}},
        {"parameter sets by their ids, with the fields before the count",
         {{.Id = 1,
           .OrderBits = 8,
           .SeparateColourPlanes = true,
           .ConformanceWindow = true,
           .SubLayers = 2,
           .SubLayerProfiles = true,
           .SubLayerLevels = true},
          {.Id = 0, .OrderBits = 4, .SubLayers = 3}},
         {{.Id = 3, .SequenceId = 1, .OutputFlag = true, .ExtraBits = 2},
          {.Id = 0, .SequenceId = 0}},
         {{{IdrNLp}, 3, After(1, 0)},
          {{TrailR, 0, 100}, 3, After(1, 100)},
          {{TrailR, 0, 220}, 3, After(1, 220)},
          {{TrailR, 0, 30}, 3, After(1, 286)},
          {{IdrNLp}, 0, After(2, 0)},
          {{TrailR, 0, 5}, 0, After(2, 5)}}},
        {"slices it cannot place",
         {sixteen, {.Id = LeftOutSequence, .OrderBits = 4}},
         {plain, {.Id = 1, .SequenceId = LeftOutSequence}, {.Id = LeftOutPicture}},
         {{{IdrNLp}, 0, After(1, 0)},
          {{TrailR, 0, 3}, LeftOutPicture, std::nullopt},
          {{TrailR, 0, 3}, 1, std::nullopt},
          {{TrailR, 0, 3, false}, 0, std::nullopt},
          {{TrailR, 0, 3}, 0, std::nullopt, true},
          {{TrailR, 0, 4}, 0, After(1, 4)}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> units;
        for (const THevcSequenceSet& sequence : test.sequences) {
            // Left-out sets stay in the tables so slices can still be written against them, but
            // they never reach the record.
            if (sequence.Id != LeftOutSequence) {
                units.push_back(HevcSequenceNal(sequence));
            }
        }
        for (const THevcPictureSet& picture : test.pictures) {
            if (picture.Id != LeftOutPicture) {
                units.push_back(HevcPictureNal(picture));
            }
        }
        TMp4RebuildHevcOrder order(HevcRecord(units));
        // A record lacking some sets named by slices is still usable; only those slices fail.
        EXPECT_TRUE(order.Usable());
        Counts counts;
        Counts expected;
        for (const Picture& picture : test.stream) {
            // Sets are looked up by id in the case tables, so slices can also be written for
            // left-out sets.
            const THevcPictureSet& set =
                *std::find_if(test.pictures.begin(), test.pictures.end(),
                              [&](const THevcPictureSet& p) { return p.Id == picture.pictureSet; });
            const THevcSequenceSet& sequence =
                *std::find_if(test.sequences.begin(), test.sequences.end(),
                              [&](const THevcSequenceSet& s) { return s.Id == set.SequenceId; });
            const std::string nal = HevcSliceNal(picture.slice, set, sequence);
            // A cut picture passes only 3 bytes, the two-byte NAL header and one more. In the last
            // case, after every failing slice the next picture still counts 4 from the IDR:
            // failures leave the state untouched.
            counts.push_back(order.Next(reinterpret_cast<const unsigned char*>(nal.data()),
                                        picture.cut ? 3 : nal.size()));
            expected.push_back(picture.expected);
        }
        // Whole vectors are compared, so any extra, missing or out-of-place result fails the case.
        EXPECT_EQ(counts, expected);
    }
}

// A record whose parameter sets do not let a slice be read gives no counts at all.
TEST(HevcOrderTest, IsUnusableWithoutParameterSetsToReadSlicesWith) {
    const std::string sequence = HevcSequenceNal({});
    const std::string picture = HevcPictureNal({});
    std::string otherLayer = picture;
    // Bit 0x08 of the second header byte is the lowest bit of nuh_layer_id, so the copy belongs to
    // layer 1.
    otherLayer[1] = static_cast<char>(otherLayer[1] | 0x08);
    const std::string whole = HevcRecord({sequence, picture});
    struct Case {
        const char* name;
        std::string record;
        bool usable;
    };
    // Taking 22 bytes stops just before the record's count of arrays. Cutting to the size less the
    // picture set plus one keeps one byte of the last unit, the picture set.
    const Case cases[] = {
        {"whole", whole, true},
        {"empty", "", false},
        {"no arrays", whole.substr(0, 22), false},
        {"cut in its picture set", whole.substr(0, whole.size() - picture.size() + 1), false},
        {"no picture set", HevcRecord({sequence}), false},
        {"no sequence set", HevcRecord({picture}), false},
        {"picture set of another layer", HevcRecord({sequence, otherLayer}), false},
        {"picture set of an unknown sequence set",
         HevcRecord({sequence, HevcPictureNal({.SequenceId = 1})}), false},
    };
    // The slice is an IDR written against default sets, so a usable order gives the first
    // restart's count of 0.
    const std::string slice = HevcSliceNal({IdrNLp}, {}, {});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TMp4RebuildHevcOrder order(test.record);
        EXPECT_EQ(order.Usable(), test.usable);
        // An unusable order must give nothing even for this readable IDR.
        EXPECT_EQ(order.Next(reinterpret_cast<const unsigned char*>(slice.data()), slice.size()),
                  test.usable ? std::optional<std::int64_t>(After(1, 0)) : std::nullopt);
    }
}

} // namespace
