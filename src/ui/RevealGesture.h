#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

// The about box's hidden gesture: a click on the brand label, then a press on the picture inside
// the first region with the first pair of modifier keys held, then the release inside the second
// region with the second pair held. Anything else in between starts it over.
class TRevealGesture final {
public:
    // Regions in picture coordinates, near the picture's left edge, the second below the first.
    static constexpr QRect FirstRegion{10, 30, 36, 36};
    static constexpr QRect SecondRegion{10, 110, 36, 36};
    static constexpr Qt::KeyboardModifiers FirstPair = Qt::ControlModifier | Qt::ShiftModifier;
    static constexpr Qt::KeyboardModifiers SecondPair = Qt::ControlModifier | Qt::AltModifier;

    // The brand label was clicked.
    void CompanyClick() { RevealStep = 1; }
    // A mouse button went down on the picture.
    void MouseDown(QPoint point, Qt::KeyboardModifiers modifiers);
    // The button went up again; true when the hidden memo is to be shown.
    bool MouseUp(QPoint point, Qt::KeyboardModifiers modifiers);

    // 0, 1 or 2: how far the gesture has come.
    int RevealStep = 0;

private:
    static bool Holds(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifiers pair) {
        return (modifiers & pair) == pair;
    }
};
