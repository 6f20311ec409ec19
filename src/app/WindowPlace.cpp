#include "app/WindowPlace.h"

#include <algorithm>

QRect FitOnScreen(const QRect& place, const QRect& available, const QSize& minimum) {
    const QSize size(std::max(std::min(place.width(), available.width()), minimum.width()),
                     std::max(std::min(place.height(), available.height()), minimum.height()));
    // Past the right or bottom edge it moves back; the top left corner, where the title bar is
    // grabbed, stays on the screen whatever the size.
    const int left =
        std::max(std::min(place.left(), available.right() + 1 - size.width()), available.left());
    const int top =
        std::max(std::min(place.top(), available.bottom() + 1 - size.height()), available.top());
    return {QPoint(left, top), size};
}
