/*
 * Checks ClockRandom through its Random interface: Seed fixes a sequence that repeats exactly,
 * Randomize reseeds from the clock, and Next(range) yields values from 0 to range minus one, or 0
 * when range is below one. Draw collects successive Next results so that whole sequences can be
 * compared.
 */
#include "platform/ClockRandom.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Calls Next count times with one range, in order, so two draws compare equal only when every
// value matches position by position.
std::vector<int> Draw(Random& random, int range, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random.Next(range));
    }
    return values;
}

TEST(ClockRandom, CoversEveryValueOfTheRangeEvenly) {
    ClockRandom random;
    random.Seed(20240601);
    for (const int range : {1, 2, 3, 5, 10, 35, 1000}) {
        SCOPED_TRACE(range);
        const int perValue = 400;
        std::vector<int> counts(static_cast<std::size_t>(range));
        // Draws range * 400 values, e.g. 14000 for range 35, so each value should turn up about
        // 400 times.
        for (const int value : Draw(random, range, range * perValue)) {
            ASSERT_GE(value, 0);
            ASSERT_LT(value, range);
            ++counts[static_cast<std::size_t>(value)];
        }
        for (const int count : counts) {
            // Five standard deviations and more: a fair generator stays well inside.
            EXPECT_GT(count, perValue * 3 / 4);
            EXPECT_LT(count, perValue * 5 / 4);
        }
    }
}

TEST(ClockRandom, SameSeedRepeatsTheSequence) {
    ClockRandom first;
    ClockRandom second;
    first.Seed(7);
    second.Seed(7);
    const std::vector<int> sequence = Draw(first, 10, 30);
    EXPECT_EQ(Draw(second, 10, 30), sequence);
    // Reseeding the generator that already drew restarts the sequence, just as a fresh instance
    // does.
    second.Seed(7);
    EXPECT_EQ(Draw(second, 10, 30), sequence);
}

TEST(ClockRandom, OtherSeedsGiveOtherSequences) {
    ClockRandom random;
    random.Seed(7);
    const std::vector<int> sequence = Draw(random, 10, 30);
    // The high half of the seed counts as well as the low half.
    for (const std::uint64_t seed : {std::uint64_t{8}, (std::uint64_t{1} << 32) + 7}) {
        random.Seed(seed);
        EXPECT_NE(Draw(random, 10, 30), sequence) << seed;
    }
}

TEST(ClockRandom, RandomizeReseedsFromTheClock) {
    ClockRandom random;
    random.Seed(7);
    const std::vector<int> seeded = Draw(random, 10, 30);
    // Two clock reseeds in quick succession must still differ from each other and from the seeded
    // sequence.
    random.Randomize();
    const std::vector<int> first = Draw(random, 10, 30);
    random.Randomize();
    const std::vector<int> second = Draw(random, 10, 30);
    EXPECT_NE(first, seeded);
    EXPECT_NE(second, first);
}

TEST(ClockRandom, RangeBelowOneGivesZero) {
    ClockRandom random;
    // No Seed call comes first, so a range below one gives 0 whatever state the generator starts
    // in.
    for (const int range : {0, -1, -10}) {
        EXPECT_EQ(random.Next(range), 0) << range;
    }
}

} // namespace
