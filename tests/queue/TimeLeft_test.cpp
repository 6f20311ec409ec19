#include "queue/TimeLeft.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t MB = 1000 * 1000;

TEST(TimeLeft, TextFromBytesAndTime) {
    struct Case {
        std::int64_t done;
        std::int64_t total;
        std::int64_t elapsedMs;
        const char* text;
    };
    const Case cases[] = {
        // Nothing to measure yet.
        {0, 100 * MB, 5000, ""},
        {10 * MB, 100 * MB, 499, ""},
        // The example of the panel: 85 MB/s with 3570 MB to go.
        {850 * MB, 4420 * MB, 10000, "85 MB/s \u00b7 0:42 left"},
        // Part of a second left counts as a whole one.
        {850 * MB, 4420 * MB + 1, 10000, "85 MB/s \u00b7 0:43 left"},
        {100 * MB, 100 * MB, 1000, "100 MB/s \u00b7 0:00 left"},
        {50 * MB, 100 * MB, 500, "100 MB/s \u00b7 0:01 left"},
        // One decimal under 10 MB/s, kilobytes under 1 MB/s, gigabytes from 1 GB/s.
        {25 * MB, 100 * MB, 10000, "2.5 MB/s \u00b7 0:30 left"},
        {500 * 1000, 10 * MB, 1000, "500 KB/s \u00b7 0:19 left"},
        {3 * 1000 * MB, 9 * 1000 * MB, 2000, "1.5 GB/s \u00b7 0:04 left"},
        // Minutes, then hours.
        {10 * MB, 100 * MB, 10000, "1.0 MB/s \u00b7 1:30 left"},
        {1 * MB, 5000 * MB, 1000, "1.0 MB/s \u00b7 1:23:19 left"},
        // A run of many terabytes: no overflow in the arithmetic.
        {1000 * MB, 8'000'000 * MB, 100'000, "10 MB/s \u00b7 222:11:40 left"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeLeftText(c.done, c.total, c.elapsedMs), c.text)
            << c.done << " of " << c.total << " in " << c.elapsedMs << " ms";
    }
}

TEST(TimeLeft, MeterShowsANewTextAtMostTwiceASecond) {
    TTimeLeftMeter meter;
    meter.Start(100 * 1024);
    EXPECT_EQ(meter.Position(0, 0), std::nullopt);
    EXPECT_EQ(meter.Position(1024, 300), std::nullopt); // too early to measure
    const auto first = meter.Position(5 * 1024, 600);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, TimeLeftText(5 * 1024 * 1024, 100 * 1024 * 1024, 600));
    EXPECT_EQ(meter.Position(6 * 1024, 700), std::nullopt);
    EXPECT_EQ(meter.Position(9 * 1024, 1099), std::nullopt);
    EXPECT_TRUE(meter.Position(9 * 1024, 1100).has_value());

    // A new run starts its own pacing.
    meter.Start(10 * 1024);
    EXPECT_EQ(meter.Position(1024, 400), std::nullopt);
    EXPECT_EQ(meter.Position(2 * 1024, 500), TimeLeftText(2 << 20, 10 << 20, 500));
}

} // namespace
