/*
 * Tests TBarProgress, which keeps a 64-bit position and maximum for a progress bar and tells the
 * caller when the widget must be updated. SetPosition and SetMaximum are expected to return true
 * only when what the widget shows changes: its maximum, its whole percent or its filled pixel
 * count. Handovers counts those true returns over a walk from 0 to the maximum. Naive works out
 * the shown triple from scratch, so the random-walk test can check each return against whether
 * that triple changed. Maxima above the int range are shifted right until they fit.
 */
#include "queue/BarProgress.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// Counts the positions from 0 to the maximum at which the widget had to be told.
int Handovers(std::int64_t maximum, int width, std::int64_t stride = 1) {
    // The SetPosition(0) before the loop settles the starting state, so the loop's own call at 0
    // finds nothing changed and only later changes are counted.
    TBarProgress bar;
    bar.SetWidth(width);
    bar.SetMaximum(maximum);
    bar.SetPosition(0);
    int handovers = 0;
    // A stride above 1 lets huge maxima be walked coarsely; a stride of maximum / 100'000 takes
    // about 100'001 steps.
    for (std::int64_t position = 0; position <= maximum; position += stride) {
        handovers += bar.SetPosition(position) ? 1 : 0;
    }
    return handovers;
}

TEST(BarProgress, TellsTheWidgetOnlyWhenThePercentOrTheFillChanges) {
    // 100 percent steps and 300 pixels over a million positions: at most 400 handovers.
    const int handovers = Handovers(1'000'000, 300);
    EXPECT_GE(handovers, 300);
    EXPECT_LE(handovers, 400);
    // A bar narrower than 100 pixels changes with its percent text.
    EXPECT_EQ(Handovers(1'000'000, 50), 100);
    // Short ranges change at every position.
    EXPECT_EQ(Handovers(60, 300), 60);
}

TEST(BarProgress, KeepsThePlainPositionWhateverTheWidgetShows) {
    TBarProgress bar;
    bar.SetWidth(317);
    bar.SetMaximum(1 << 20);
    // At 20000 of 1'048'576 the percent is 1 and the fill is 20000 * 317 / 1'048'576 = 6 pixels;
    // at 20001 both stay the same, so the next call returns false.
    EXPECT_TRUE(bar.SetPosition(20000));
    EXPECT_FALSE(bar.SetPosition(20001));
    EXPECT_EQ(bar.Position(), 20001);
    EXPECT_EQ(bar.WidgetValue(), 20001);
    EXPECT_EQ(bar.WidgetMaximum(), 1 << 20);
}

TEST(BarProgress, ANewMaximumIsHandedOverAndTheLastPositionAlways) {
    TBarProgress bar;
    bar.SetWidth(317);
    EXPECT_TRUE(bar.SetMaximum(60));
    EXPECT_FALSE(bar.SetMaximum(60));
    EXPECT_TRUE(bar.SetMaximum(61));
    TBarProgress big;
    big.SetWidth(317);
    big.SetMaximum(1'000'003);
    // At 999'999 the percent is 99 (99.9996 rounded down); at the maximum it is 100, so the last
    // step is handed over.
    big.SetPosition(999'999);
    EXPECT_TRUE(big.SetPosition(1'000'003));
    EXPECT_EQ(big.WidgetValue(), 1'000'003);
}

TEST(BarProgress, ScalesMaximaBeyondTheIntRange) {
    TBarProgress bar;
    bar.SetWidth(317);
    // 6 x 2^30 = 6'442'450'944. Shifting right by 2 gives 1'610'612'736, the first value within
    // INT_MAX, which is above INT_MAX / 2.
    const std::int64_t maximum = std::int64_t(6) << 30; // 6 x 2^30 KiB: a 6 TiB run
    bar.SetMaximum(maximum);
    EXPECT_LE(bar.WidgetMaximum(), std::numeric_limits<int>::max());
    EXPECT_GT(bar.WidgetMaximum(), std::numeric_limits<int>::max() / 2);
    bar.SetPosition(maximum / 2);
    EXPECT_EQ(bar.Maximum(), maximum);
    EXPECT_EQ(bar.Position(), maximum / 2);
    EXPECT_EQ(bar.WidgetValue() * 2, bar.WidgetMaximum());
    bar.SetPosition(maximum);
    EXPECT_EQ(bar.WidgetValue(), bar.WidgetMaximum());
    // Over a coarse walk the scaled bar still changes about 400 times, not at every position.
    EXPECT_LE(Handovers(maximum, 317, maximum / 100'000), 420);
}

TEST(BarProgress, AMaximumOfExactlyIntMaxIsShownUnscaled) {
    constexpr std::int64_t intMax = std::numeric_limits<int>::max();
    TBarProgress bar;
    bar.SetWidth(317);
    // The shift loop runs only while the maximum is above INT_MAX, so INT_MAX itself is shown
    // unscaled; INT_MAX + 1 = 2^31 is shifted once, and INT_MAX - 1 >> 1 gives 1'073'741'823.
    bar.SetMaximum(intMax);
    bar.SetPosition(intMax - 1);
    EXPECT_EQ(bar.WidgetMaximum(), intMax);
    EXPECT_EQ(bar.WidgetValue(), intMax - 1);
    bar.SetMaximum(intMax + 1);
    EXPECT_EQ(bar.WidgetMaximum(), (intMax + 1) / 2);
    EXPECT_EQ(bar.WidgetValue(), (intMax - 1) / 2);
}

TEST(BarProgress, EmptyRangeShowsAFullBarAndOutOfRangePositionsAreClamped) {
    TBarProgress bar;
    bar.SetWidth(100);
    // A zero maximum is shown as 1 of 1, a full bar, so the widget never works with an empty
    // range.
    bar.SetMaximum(0);
    bar.SetPosition(0);
    EXPECT_EQ(bar.WidgetMaximum(), 1);
    EXPECT_EQ(bar.WidgetValue(), 1);
    bar.SetMaximum(10);
    // Position() keeps the raw 25, but the widget value is clamped to 0..maximum.
    bar.SetPosition(25);
    EXPECT_EQ(bar.Position(), 25);
    EXPECT_EQ(bar.WidgetValue(), 10);
    bar.SetPosition(-3);
    EXPECT_EQ(bar.WidgetValue(), 0);
}

// What the widget shows, worked out from scratch with the widget's own formulas.
struct Shown {
    int maximum;
    int percent;
    std::int64_t filled;
    bool operator==(const Shown&) const = default;
};
// Any width gives a full bar for a zero maximum. The percent goes through double because value *
// 100 overflows int near INT_MAX, and the fill goes through int64_t for the same reason.
Shown Naive(std::int64_t maximum, std::int64_t position, int width) {
    if (maximum == 0) {
        return {1, 100, width};
    }
    int shift = 0;
    while ((maximum >> shift) > std::numeric_limits<int>::max()) {
        ++shift;
    }
    const int widgetMaximum = static_cast<int>(maximum >> shift);
    // Clamping comes before the shift, so positions below 0 or above the maximum show as an empty
    // or a full bar.
    const int value = static_cast<int>(std::clamp<std::int64_t>(position, 0, maximum) >> shift);
    return {widgetMaximum, static_cast<int>(value * 100.0 / widgetMaximum),
            std::int64_t(value) * width / widgetMaximum};
}

TEST(BarProgress, AgreesWithTheWidgetsArithmeticOnRandomWalks) {
    // A fixed seed makes every walk repeat exactly between runs.
    std::mt19937_64 random(5);
    const std::int64_t maxima[] = {
        0, 1, 7, 60, 99, 100, 101, 1000, 1'048'577, 3'000'000'000LL, (std::int64_t(1) << 40) + 3};
    for (const std::int64_t maximum : maxima) {
        // With width 0 the fill is always 0, so only the percent can change.
        for (const int width : {0, 1, 50, 317, 1000}) {
            TBarProgress bar;
            bar.SetWidth(width);
            bar.SetMaximum(maximum);
            Shown last = Naive(maximum, 0, width);
            bar.SetPosition(0);
            std::int64_t position = 0;
            for (int move = 0; move < 3000; ++move) {
                // Mostly small steps forward, now and then a jump back or beyond the range.
                const std::uint64_t kind = random() % 50;
                if (kind == 0) {
                    // One move in 50 goes to a random position in -1..maximum; with a maximum of 0
                    // that is -1 or 0.
                    position = static_cast<std::int64_t>(random() % (maximum + 2)) - 1;
                } else if (kind == 1) {
                    position = maximum + 5;
                } else {
                    // A step can be 0, which must return false because nothing shown changes.
                    position += static_cast<std::int64_t>(random() % (maximum / 500 + 2));
                }
                const Shown now = Naive(maximum, position, width);
                // ASSERT stops the case at its first mismatch, and the message names the maximum,
                // width and position that failed.
                ASSERT_EQ(bar.SetPosition(position), !(now == last))
                    << "maximum " << maximum << " width " << width << " position " << position;
                last = now;
            }
        }
    }
}

} // namespace
