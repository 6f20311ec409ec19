/*
 * Tests TRevealGesture, a three-step sequence done in order. First comes a click on the brand
 * label. Then a press inside FirstRegion while holding FirstPair. Then a release inside
 * SecondRegion while holding SecondPair. Each table case feeds its events to a fresh gesture, then
 * checks what the last release returned and the RevealStep left behind. Every failing case ends at
 * step 0, and after a failed try only a new brand click lets the sequence succeed.
 */
#include "ui/RevealGesture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One event of the gesture: a click on the brand label, or a press or release on the picture.
struct Event {
    // Point and modifiers matter only for Down and Up; a Company event leaves them at their
    // defaults.
    enum Kind { Company, Down, Up } kind;
    QPoint point{};
    Qt::KeyboardModifiers modifiers{};
};

// Region centres stand for points surely inside each region.
const QPoint InFirst = TRevealGesture::FirstRegion.center();
const QPoint InSecond = TRevealGesture::SecondRegion.center();
const Qt::KeyboardModifiers First = TRevealGesture::FirstPair;
const Qt::KeyboardModifiers Second = TRevealGesture::SecondPair;

struct Case {
    const char* name;
    std::vector<Event> events;
    bool shown;
    // The RevealStep the gesture must hold after the last event: 2 after a success, 0 after a
    // failure or after a fresh press.
    int stepAfter;
};

class RevealGestureTable : public testing::TestWithParam<Case> {};

TEST_P(RevealGestureTable, ShowsTheMemoOnlyAfterTheWholeSequence) {
    TRevealGesture gesture;
    bool shown = false;
    for (const Event& event : GetParam().events) {
        switch (event.kind) {
        case Event::Company:
            gesture.CompanyClick();
            break;
        case Event::Down:
            gesture.MouseDown(event.point, event.modifiers);
            break;
        case Event::Up:
            // Only MouseUp reports success, so shown keeps the result of the last release; a
            // sequence ending in a press keeps an earlier true.
            shown = gesture.MouseUp(event.point, event.modifiers);
            break;
        }
    }
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(gesture.RevealStep, GetParam().stepAfter);
}

// Holding all three keys still passes, so the gesture only needs the pair's keys down, not the
// third one up.
const Qt::KeyboardModifiers All = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

INSTANTIATE_TEST_SUITE_P(
    Cases, RevealGestureTable,
    testing::Values(
        Case{"Success",
             {{Event::Company}, {Event::Down, InFirst, First}, {Event::Up, InSecond, Second}},
             true,
             2},
        Case{"ThirdKeyIsNotLookedAt",
             {{Event::Company}, {Event::Down, InFirst, All}, {Event::Up, InSecond, All}},
             true,
             2},
        Case{"RegionEdgesCount",
             {{Event::Company},
              {Event::Down, TRevealGesture::FirstRegion.topLeft(), First},
              {Event::Up, TRevealGesture::SecondRegion.bottomRight(), Second}},
             true,
             2},
        Case{"CompanyClickAgainBeforeThePressStillCounts",
             {{Event::Company},
              {Event::Company},
              {Event::Down, InFirst, First},
              {Event::Up, InSecond, Second}},
             true,
             2},
        Case{"NoCompanyClick",
             {{Event::Down, InFirst, First}, {Event::Up, InSecond, Second}},
             false,
             0},
        Case{"PressWithWrongKeys",
             {{Event::Company}, {Event::Down, InFirst, Second}, {Event::Up, InSecond, Second}},
             false,
             0},
        Case{"PressWithOneKeyOfThePair",
             {{Event::Company},
              {Event::Down, InFirst, Qt::ControlModifier},
              {Event::Up, InSecond, Second}},
             false,
             0},
        Case{"PressOutsideTheFirstRegion",
             {{Event::Company}, {Event::Down, InSecond, First}, {Event::Up, InSecond, Second}},
             false,
             0},
        Case{"PressJustPastTheRegion",
             {{Event::Company},
              {Event::Down, TRevealGesture::FirstRegion.bottomRight() + QPoint(1, 0), First},
              {Event::Up, InSecond, Second}},
             false,
             0},
        Case{"ReleaseWithWrongKeys",
             {{Event::Company}, {Event::Down, InFirst, First}, {Event::Up, InSecond, First}},
             false,
             0},
        Case{"ReleaseWithoutKeys",
             {{Event::Company}, {Event::Down, InFirst, First}, {Event::Up, InSecond, {}}},
             false,
             0},
        Case{"ReleaseOutsideTheSecondRegion",
             {{Event::Company}, {Event::Down, InFirst, First}, {Event::Up, InFirst, Second}},
             false,
             0},
        Case{"AFailedTryNeedsANewCompanyClick",
             {{Event::Company},
              {Event::Down, InFirst, First},
              {Event::Up, InFirst, Second},
              {Event::Down, InFirst, First},
              {Event::Up, InSecond, Second}},
             false,
             0},
        Case{"AnotherPressInBetweenBreaksIt",
             {{Event::Company},
              {Event::Down, InFirst, First},
              {Event::Down, InFirst, First},
              {Event::Up, InSecond, Second}},
             false,
             0},
        Case{"AReleaseBeforeThePressBreaksIt",
             {{Event::Company},
              {Event::Up, InSecond, Second},
              {Event::Down, InFirst, First},
              {Event::Up, InSecond, Second}},
             false,
             0},
        Case{"CompanyClickBetweenPressAndReleaseBreaksIt",
             {{Event::Company},
              {Event::Down, InFirst, First},
              {Event::Company},
              {Event::Up, InSecond, Second}},
             false,
             0},
        // The memo once shown stays; the gesture itself starts over.
        Case{"AfterSuccessANewPressStartsOver",
             {{Event::Company},
              {Event::Down, InFirst, First},
              {Event::Up, InSecond, Second},
              {Event::Down, InFirst, First}},
             true,
             0}),
    [](const testing::TestParamInfo<Case>& testCase) { return std::string(testCase.param.name); });

// Checks the constants' shape rather than their values: both regions lie near the left edge, the
// second wholly below the first, and the two pairs differ.
TEST(RevealGesture, RegionsLieNearThePicturesLeftEdgeTheSecondBelowTheFirst) {
    EXPECT_LT(TRevealGesture::FirstRegion.left(), 30);
    EXPECT_LT(TRevealGesture::SecondRegion.left(), 30);
    EXPECT_GT(TRevealGesture::SecondRegion.top(), TRevealGesture::FirstRegion.bottom());
    EXPECT_NE(TRevealGesture::FirstPair, TRevealGesture::SecondPair);
    for (const Qt::KeyboardModifiers pair :
         {TRevealGesture::FirstPair, TRevealGesture::SecondPair}) {
        int keys = 0;
        for (const Qt::KeyboardModifier key :
             {Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier}) {
            // Counts how many of Control, Alt and Shift the pair holds; each pair must hold
            // exactly two.
            keys += pair.testFlag(key) ? 1 : 0;
        }
        EXPECT_EQ(keys, 2);
    }
}

} // namespace
