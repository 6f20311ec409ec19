/*
 * Tests RandomDigitLine: it draws 30 numbers, each from a Random with range 10, turns each into a
 * digit and never reseeds. FakeRandom supplies scripted numbers and records the ranges and the
 * Randomize calls; a seeded ClockRandom checks real output.
 */
#include "platform/ClockRandom.h"
#include "platform/doubles/FakePlatform.h"
#include "queue/DigitLine.h"

#include <gtest/gtest.h>

namespace {

TEST(DigitLine, ThirtyDigitsFromTheGeneratorWithoutReseeding) {
    FakeRandom random;
    const std::string digits = "907856341201234567899876543210";
    for (const char digit : digits) {
        random.Script.push_back(digit - '0');
    }
    // The 31st number must still be in the script afterwards, which proves exactly 30 are taken.
    random.Script.push_back(5); // left for the next line
    EXPECT_EQ(RandomDigitLine(random), digits);
    EXPECT_EQ(random.Ranges, std::vector<int>(30, 10));
    EXPECT_EQ(random.Randomizes, 0);
    EXPECT_EQ(random.Script, std::deque<int>{5});
}

TEST(DigitLine, ARealGeneratorGivesOnlyDigits) {
    ClockRandom random;
    random.Seed(42);
    // Seed 42 makes the 100 lines repeat between runs.
    for (int line = 0; line < 100; ++line) {
        const std::string digits = RandomDigitLine(random);
        ASSERT_EQ(digits.size(), 30u);
        EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
    }
}

} // namespace
