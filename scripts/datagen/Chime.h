#pragma once

#include <QByteArray>

// The "done" sound: a short rising chime as a complete WAVE file (16-bit PCM, mono).
inline constexpr int ChimeSampleRate = 22050;

QByteArray chimeWave();
