#pragma once

#include <QByteArray>
#include <QImage>

// The application icon of the desktop entry: a blue tile with a play triangle and a green
// tick badge. One geometry, written as SVG for the scalable icon and painted for the PNG sizes.
QByteArray appIconSvg();
QImage appIcon(int size);
