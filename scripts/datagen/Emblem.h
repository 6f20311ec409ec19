#pragma once

#include <QImage>

// The media player emblem of the activity panel: a disc with a play triangle.
inline constexpr int EmblemSize = 96;

QImage playerEmblem();
