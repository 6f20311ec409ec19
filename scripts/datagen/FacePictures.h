#pragma once

#include <QImage>

// The four characters of the activity panel, each in two moods.
enum class Mood { Relieved, Worried };

inline constexpr int FacePaneCount = 4;
inline constexpr int FacePictureSize = 105;

// pane is 1..4.
QImage facePicture(int pane, Mood mood);
