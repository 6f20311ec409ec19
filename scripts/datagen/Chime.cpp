/*
 * Synthesises a short three-note chime sample by sample and wraps it in a complete RIFF/WAVE file.
 * chimeWave sums noteSample over the notes at each sample time, applies an end fade and a level,
 * clamps and converts to signed 16-bit, then writes a 44-byte header followed by the samples. The
 * two append helpers write every header field and sample little-endian whatever the host's byte
 * order.
 */
#include "Chime.h"

#include <QtEndian>

#include <algorithm>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Note {
    double start;     // seconds
    double frequency; // Hz
};

// C6, E6, G6: a major arpeggio reads as "finished".
constexpr Note Notes[] = {{0.00, 1046.50}, {0.09, 1318.51}, {0.18, 1567.98}};
constexpr double Length = 0.5;
constexpr double Attack = 0.004;
constexpr double Decay = 0.11;
constexpr double FadeOut = 0.04;
constexpr double NoteLevel = 0.38;

// A note is silent before its start; after it, a 4 ms linear rise is multiplied by an exponential
// fall with a 0.11 s time constant, so 0.11 s in the level is about 0.37.
double noteSample(const Note& note, double t) {
    const double local = t - note.start;
    if (local < 0)
        return 0;
    const double envelope = std::min(1.0, local / Attack) * std::exp(-local / Decay);
    const double phase = 2 * std::numbers::pi * note.frequency * local;
    // A quiet octave above gives a bell colour without harshness.
    return envelope * (std::sin(phase) + 0.18 * std::sin(2 * phase) * std::exp(-local / 0.05));
}

void appendLe16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLe32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray chimeWave() {
    // 0.5 s at 22050 Hz gives 11025 samples, so dataBytes is 22050 and the RIFF size field 22086,
    // the file length minus the 8 bytes of the RIFF tag and size.
    const int count = int(Length * ChimeSampleRate);
    std::vector<qint16> samples(count);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / ChimeSampleRate;
        double value = 0;
        for (const Note& note : Notes)
            value += noteSample(note, t);
        // End on silence, so the sound stops without a click.
        value *= std::min(1.0, (Length - t) / FadeOut) * NoteLevel;
        // Overlapping notes can sum past the level, so clamping keeps every sample within the
        // 16-bit range after scaling by 32767.
        samples[i] = qint16(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
    }

    constexpr quint16 Channels = 1;
    constexpr quint16 BitsPerSample = 16;
    constexpr quint16 BlockAlign = Channels * BitsPerSample / 8;
    const quint32 dataBytes = quint32(count) * BlockAlign;

    QByteArray wave;
    wave.append("RIFF");
    appendLe32(wave, 36 + dataBytes);
    wave.append("WAVE");
    wave.append("fmt ");
    appendLe32(wave, 16);
    appendLe16(wave, 1); // PCM
    appendLe16(wave, Channels);
    appendLe32(wave, ChimeSampleRate);
    appendLe32(wave, ChimeSampleRate * BlockAlign);
    appendLe16(wave, BlockAlign);
    appendLe16(wave, BitsPerSample);
    wave.append("data");
    appendLe32(wave, dataBytes);
    for (const qint16 sample : samples)
        appendLe16(wave, quint16(sample));
    return wave;
}
