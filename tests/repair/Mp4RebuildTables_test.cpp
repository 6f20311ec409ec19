#include "repair/Mp4RebuildTables.h"

#include "repair/Mp4RebuildReference.h"

#include <gtest/gtest.h>

namespace {

using Runs = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

// A steady pattern gives one run; a varying one repeats without the reference's last sample,
// which a recording cut short does not end with.
TEST(Mp4RebuildTablesTest, DurationsRepeatTheReferencesPattern) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> reference;
        std::uint64_t count;
        Runs expected;
    };
    const Case cases[] = {
        {"steady", {512, 512, 512, 300}, 10, {{10, 512}}},
        {"one sample", {1024}, 3, {{3, 1024}}},
        {"varying",
         {1000, 1001, 1001, 7},
         7,
         {{1, 1000}, {2, 1001}, {1, 1000}, {2, 1001}, {1, 1000}}},
        {"none", {1024, 1024}, 0, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(RebuiltDurations(test.reference, test.count), test.expected);
    }
}

// Pictures decoded I0 P3 B1 B2 are shown I0 B1 B2 P3: each is shown at the decode time of the
// place its count gives it, shifted so no offset is negative.
TEST(Mp4RebuildTablesTest, CompositionOffsetsFollowThePictureOrder) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> orders;
        std::int64_t shift;
        std::vector<std::int64_t> expected;
        std::int64_t expectedShift;
    };
    const std::int64_t second = std::int64_t{1} << 32;
    const Case cases[] = {
        {"in order", {0, 2, 4}, 0, {0, 0, 0}, 0},
        {"reordered", {0, 6, 2, 4}, 0, {10, 30, 0, 0}, 10},
        {"reference's shift", {0, 6, 2, 4}, 20, {20, 40, 10, 10}, 20},
        {"after an IDR picture",
         {0, 4, 2, second, second + 4, second + 2},
         0,
         {10, 20, 0, 10, 20, 0},
         10},
        // B10 after the last P-frame was cut: P12 is still shown after it, not in its place.
        {"a count left out", {0, 6, 2, 4, 12, 8}, 0, {10, 30, 0, 0, 30, 0}, 10},
        {"counted in ones", {0, 3, 1, 2}, 0, {10, 30, 0, 0}, 10},
        // Decoded I0 P1, then an IDR, its leading picture and P1: the leading picture is shown
        // first of its period, at the IDR's place.
        {"a leading picture", {0, 1, second, second - 1, second + 1}, 0, {10, 10, 20, 0, 10}, 10},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::int64_t> decodeTimes;
        for (std::size_t i = 0; i < test.orders.size(); ++i) {
            decodeTimes.push_back(static_cast<std::int64_t>(i) * 10);
        }
        std::int64_t shift = test.shift;
        EXPECT_EQ(OffsetsFromOrder(test.orders, decodeTimes, shift), test.expected);
        EXPECT_EQ(shift, test.expectedShift);
    }
}

// The edit shows every picture: one whose count keeps its place after the pictures shown just
// before it were cut off is shown past the last decode time, and the edit reaches its end.
TEST(Mp4RebuildTablesTest, TheEditShowsThePictureShownLast) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> orders;
        // Frames of 10 the edit shows.
        std::int64_t shownFrames;
    };
    const Case cases[] = {
        {"in order", {0, 1, 2, 3}, 4},
        {"reordered", {0, 3, 1, 2}, 4},
        {"B3 cut after P4", {0, 4, 2, 1}, 5},
        {"both B-frames of P8 cut", {0, 4, 2, 1, 3, 8}, 9},
    };
    TMp4RebuildTrack reference;
    reference.Durations = {10, 10, 10, 10};
    reference.CompositionOffsets = {20, 50, 20, 0};
    reference.EditMediaTime = 20;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<TMp4RebuiltSamples> samples;
        for (std::size_t i = 0; i < test.orders.size(); ++i) {
            samples.push_back({static_cast<std::int64_t>(i) * 100, 100, 1, i == 0, test.orders[i]});
        }
        const TMp4RebuiltTrack track = RebuildTrackTables(reference, samples, true, 0);
        EXPECT_EQ(track.MediaDuration, test.orders.size() * 10);
        EXPECT_EQ(static_cast<std::int64_t>(track.MediaDuration) + track.CompositionShift -
                      track.EditMediaTime,
                  test.shownFrames * 10);
    }
}

} // namespace
