#include "app/WindowPlace.h"

#include <gtest/gtest.h>

namespace {

struct PlaceCase {
    const char* name;
    QRect place;
    QRect fitted;
};

// A screen of 1280 x 1000 beside a first one, and the window's least size.
const QRect Screen(1920, 24, 1280, 1000);
const QSize Minimum(528, 397);

TEST(WindowPlace, FitsTheKeptPlaceIntoTheScreen) {
    const PlaceCase cases[] = {
        {"inside stays", QRect(2000, 100, 572, 472), QRect(2000, 100, 572, 472)},
        {"past the right edge moves left", QRect(2900, 100, 572, 472),
         QRect(3200 - 572, 100, 572, 472)},
        {"past the bottom moves up", QRect(2000, 900, 572, 472), QRect(2000, 1024 - 472, 572, 472)},
        {"above the top moves down", QRect(2000, 0, 572, 472), QRect(2000, 24, 572, 472)},
        {"kept at twice the scale shrinks to the screen", QRect(2100, 50, 2288, 1888),
         QRect(1920, 24, 1280, 1000)},
        {"never below the least size", QRect(2000, 100, 300, 200), QRect(2000, 100, 528, 397)},
    };
    for (const PlaceCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(FitOnScreen(test.place, Screen, Minimum), test.fitted);
    }
}

// A screen smaller than the least size: the top left corner stays on it.
TEST(WindowPlace, KeepsTheTitleBarOnAScreenSmallerThanTheWindow) {
    const QRect small(0, 0, 400, 300);
    EXPECT_EQ(FitOnScreen(QRect(100, 100, 572, 472), small, Minimum), QRect(0, 0, 528, 397));
}

} // namespace
