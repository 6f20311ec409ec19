/*
 * Computes the relative luminance and contrast ratio of colours, and moves text or background
 * colours towards black or white until they reach ReadableContrast. MovedUntilReadable is the
 * shared search: it mixes the colour towards an end in 256 equal steps and returns the first mix
 * that is readable against the other colour. ReadableOn adjusts a single text colour.
 * ReadablePalette walks each text and background pair in three colour groups and moves the text,
 * or the background when the text's end cannot reach the contrast.
 */
#include "widgets/ReadableColours.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel) {
    // Undoes the sRGB curve for one channel in 0..1: the low part is linear and the rest follows a
    // 2.4 power. Example: 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Mix(const QColor& from, const QColor& to, double amount) {
    const auto channel = [amount](int a, int b) {
        // Each channel is rounded to the nearest integer, and the result is opaque. Example: 100
        // towards 255 at amount 0.5 gives 177.5, which rounds to 178.
        return static_cast<int>(std::lround(a + (b - a) * amount));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

// The colour moved towards the end (black or white) in small steps until it reaches the
// contrast against the other colour, or the end itself.
QColor MovedUntilReadable(const QColor& colour, const QColor& end, const QColor& other) {
    constexpr int Steps = 256;
    // Step 0 tries the colour itself and step 256 mixes all the way to the end, so the end is
    // returned when no earlier mix is readable, even if the end itself is not.
    for (int step = 0; step <= Steps; ++step) {
        const QColor moved = Mix(colour, end, static_cast<double>(step) / Steps);
        if (ContrastRatio(moved, other) >= ReadableContrast) {
            return moved;
        }
    }
    return end;
}

bool Lighter(const QColor& a, const QColor& b) {
    return RelativeLuminance(a) > RelativeLuminance(b);
}

struct TextOn {
    QPalette::ColorRole Text;
    QPalette::ColorRole Background;
};

// Each text role is paired with the background it is drawn on; Text appears twice because it is
// drawn on both Base and AlternateBase.
constexpr TextOn TextRoles[] = {
    {QPalette::WindowText, QPalette::Window},
    {QPalette::Text, QPalette::Base},
    {QPalette::Text, QPalette::AlternateBase},
    {QPalette::ButtonText, QPalette::Button},
    {QPalette::HighlightedText, QPalette::Highlight},
    {QPalette::ToolTipText, QPalette::ToolTipBase},
};

} // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // Adding 0.05 to both luminances keeps black finite: black on white gives (1 + 0.05) / (0 +
    // 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& text, const QColor& background) {
    if (ContrastRatio(text, background) >= ReadableContrast) {
        return text;
    }
    // Away from the background: a text lighter than it gets lighter, a darker one darker, unless
    // that end cannot be readable on it at all.
    const QColor away = Lighter(text, background) ? QColor(Qt::white) : QColor(Qt::black);
    const QColor other = away == QColor(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    // When the away end cannot reach the contrast either, the text moves towards the opposite end,
    // across the background's luminance.
    const QColor end = ContrastRatio(away, background) >= ReadableContrast ? away : other;
    return MovedUntilReadable(text, end, background);
}

QPalette ReadablePalette(QPalette palette) {
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const TextOn& pair : TextRoles) {
            // Colours are read from the palette as it is at that moment, so a Text colour moved
            // for Base is checked again against AlternateBase.
            const QColor text = palette.color(group, pair.Text);
            QColor background = palette.color(group, pair.Background);
            if (ContrastRatio(text, background) >= ReadableContrast) {
                continue;
            }
            const QColor textEnd =
                Lighter(text, background) ? QColor(Qt::white) : QColor(Qt::black);
            // The text is moved only when its own end can reach the contrast; otherwise the
            // background is moved.
            if (ContrastRatio(textEnd, background) >= ReadableContrast) {
                palette.setColor(group, pair.Text, MovedUntilReadable(text, textEnd, background));
                continue;
            }
            // White on a mid colour: the background darkens (or lightens) under it instead.
            const QColor backgroundEnd =
                textEnd == QColor(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
            // The background moves towards the end opposite the text's and is judged against the
            // unchanged text colour.
            background = MovedUntilReadable(background, backgroundEnd, text);
            palette.setColor(group, pair.Background, background);
        }
    }
    return palette;
}
