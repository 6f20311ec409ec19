#pragma once

#include <QImage>

// The little faces in the corner of every window: all different, chosen by index.
inline constexpr int FaceIconCount = 35;
inline constexpr int FaceIconSize = 32;

QImage faceIcon(int index);
