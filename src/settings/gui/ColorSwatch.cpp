/*
 * Draws a fixed-size swatch of a stored colour value and turns a picked colour back into that
 * value's byte layout.
 */
#include "settings/gui/ColorSwatch.h"

#include <QPainter>

TColorSwatch::TColorSwatch(QWidget* parent) : QWidget(parent) {
    setFixedSize(25, 25);
}

void TColorSwatch::SetColor(std::int32_t color) {
    m_color = color;
    update();
}

QColor TColorSwatch::DisplayColor() const {
    const auto value = static_cast<std::uint32_t>(m_color);
    // E.g. 0x00FF8000 draws red 0x00, green 0x80 and blue 0xFF; the top byte is not drawn but
    // stays in m_color.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::int32_t TColorSwatch::ValueOf(const QColor& color) {
    const QColor rgb = color.toRgb();
    // The result's top byte is always 0.
    return std::int32_t(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

void TColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(isEnabled() ? Qt::black : Qt::gray);
    painter.setBrush(DisplayColor());
    // Shrunk by one pixel so the pen's outline stays inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
