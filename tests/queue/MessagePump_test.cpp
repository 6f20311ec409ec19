/*
 * Checks that TMessagePump::Pump runs pending Qt events on its first call and again once at least
 * a millisecond has passed, and that Restart lets the very next Pump run them at once.
 */
#include "queue/gui/MessagePump.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(MessagePump, ServesAtTheFirstRequestAndAgainOnceAMillisecondHasPassed) {
    TMessagePump pump;
    int served = 0;
    QTimer::singleShot(0, [&] { ++served; });
    pump.Pump();
    EXPECT_EQ(served, 1);

    QTimer::singleShot(0, [&] { ++served; });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    pump.Pump();
    EXPECT_EQ(served, 2);
}

TEST(MessagePump, ServesAtOnceAfterARestart) {
    TMessagePump pump;
    int served = 0;
    pump.Pump();
    QTimer::singleShot(0, [&] { ++served; });
    pump.Restart();
    pump.Pump();
    EXPECT_EQ(served, 1);
}

} // namespace
