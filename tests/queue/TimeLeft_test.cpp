#include "queue/TimeLeft.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t MB = 1000 * 1000;

const TMessageList Messages = CreateMessageList();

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
        {850 * MB, 4420 * MB, 10000, "85 MB/s \u00b7 剩余 0:42"},
        // Part of a second left counts as a whole one.
        {850 * MB, 4420 * MB + 1, 10000, "85 MB/s \u00b7 剩余 0:43"},
        {100 * MB, 100 * MB, 1000, "100 MB/s \u00b7 剩余 0:00"},
        {50 * MB, 100 * MB, 500, "100 MB/s \u00b7 剩余 0:01"},
        // One decimal under 10 MB/s, kilobytes under 1 MB/s, gigabytes from 1 GB/s.
        {25 * MB, 100 * MB, 10000, "2.5 MB/s \u00b7 剩余 0:30"},
        {500 * 1000, 10 * MB, 1000, "500 KB/s \u00b7 剩余 0:19"},
        {3 * 1000 * MB, 9 * 1000 * MB, 2000, "1.5 GB/s \u00b7 剩余 0:04"},
        // Minutes, then hours.
        {10 * MB, 100 * MB, 10000, "1.0 MB/s \u00b7 剩余 1:30"},
        {1 * MB, 5000 * MB, 1000, "1.0 MB/s \u00b7 剩余 1:23:19"},
        // A run of many terabytes: no overflow in the arithmetic.
        {1000 * MB, 8'000'000 * MB, 100'000, "10 MB/s \u00b7 剩余 222:11:40"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeLeftText(c.done, c.total, c.elapsedMs, Messages), c.text)
            << c.done << " of " << c.total << " in " << c.elapsedMs << " ms";
    }
}

TEST(TimeLeft, MeterShowsANewTextAtMostTwiceASecond) {
    TTimeLeftMeter meter(Messages);
    meter.Start(100 * 1024);
    EXPECT_EQ(meter.Position(0, 0), std::nullopt);
    EXPECT_EQ(meter.Position(1024, 300), std::nullopt); // too early to measure
    const auto first = meter.Position(5 * 1024, 600);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, TimeLeftText(5 * 1024 * 1024, 100 * 1024 * 1024, 600, Messages));
    EXPECT_EQ(meter.Position(6 * 1024, 700), std::nullopt);
    EXPECT_EQ(meter.Position(9 * 1024, 1099), std::nullopt);
    EXPECT_TRUE(meter.Position(9 * 1024, 1100).has_value());

    // A new run starts its own pacing.
    meter.Start(10 * 1024);
    EXPECT_EQ(meter.Position(1024, 400), std::nullopt);
    EXPECT_EQ(meter.Position(2 * 1024, 500), TimeLeftText(2 << 20, 10 << 20, 500, Messages));
}

} // namespace
