#pragma once

#include <QRect>
#include <QSize>

// The kept place of the main window, moved and where need be shrunk (not below minimum) into
// the screen area it opens on, so a window kept at another scale, or on a larger screen, opens
// whole rather than partly off the screen.
QRect FitOnScreen(const QRect& place, const QRect& available, const QSize& minimum);
