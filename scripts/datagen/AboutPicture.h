#pragma once

#include <QImage>

// The fixed picture on the left of the about box, 223 by 358, the same for every edition.
inline constexpr int AboutPictureWidth = 223;
inline constexpr int AboutPictureHeight = 358;

QImage aboutPicture();
