#include "queue/gui/ProgressFeed.h"

#include <QProgressBar>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(ProgressFeed, HandsTheBarAtMostOnceAFrameAndTheLastPositionOnFlush) {
    QProgressBar bar;
    bar.resize(300, 20);
    TProgressFeed feed(bar);
    feed.MeasureWidth();
    feed.SetMaximum(1000);
    int handed = 0;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&] { ++handed; });

    // A thousand new fills within microseconds: without the frame limit, each one a repaint.
    for (int position = 1; position <= 1000; ++position) {
        feed.SetPosition(position);
    }
    EXPECT_LT(handed, 50);
    EXPECT_EQ(feed.Position(), 1000);
    feed.Flush();
    EXPECT_EQ(bar.value(), bar.maximum());

    // Once a frame has passed, a change goes straight to the bar.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    feed.SetPosition(0);
    EXPECT_EQ(bar.value(), 0);
}

} // namespace
