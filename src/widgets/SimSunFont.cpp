/*
 * Builds the program's font by family name, sized in pixels rather than points.
 */
#include "widgets/SimSunFont.h"

QFont SimSunFont(int pixels) {
    QFont font("宋体");
    font.setPixelSize(pixels);
    return font;
}
