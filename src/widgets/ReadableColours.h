#pragma once

#include <QColor>
#include <QPalette>

// Text is readable at a contrast of at least 4.5:1 against its background (WCAG 2's level AA
// for normal text), measured on the colours' relative luminance.
inline constexpr double ReadableContrast = 4.5;

// The relative luminance of an opaque colour: 0 for black, 1 for white.
double RelativeLuminance(const QColor& colour);

// The contrast ratio of two opaque colours, from 1 (equal luminance) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// The text colour moved just far enough away from the background's luminance (towards black or
// white) to be readable on it; a colour that is readable already comes back unchanged.
QColor ReadableOn(const QColor& text, const QColor& background);

// The palette with each text role made readable on the background it is drawn on, in every
// colour group; a background whose text cannot move further (white on a mid blue) is moved
// instead. Roles that are readable already keep their colours.
QPalette ReadablePalette(QPalette palette);
