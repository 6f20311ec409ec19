/*
 * Moves the gesture's step on each press and release, and drops it to 0 whenever a check fails.
 */
#include "ui/RevealGesture.h"

void TRevealGesture::MouseDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    // A press counts only right after the label click (step 1); any other press resets the step.
    RevealStep =
        (RevealStep == 1 && Holds(modifiers, FirstPair) && FirstRegion.contains(point)) ? 2 : 0;
}

bool TRevealGesture::MouseUp(QPoint point, Qt::KeyboardModifiers modifiers) {
    if (RevealStep == 2 && Holds(modifiers, SecondPair) && SecondRegion.contains(point)) {
        return true;
    }
    RevealStep = 0;
    return false;
}
