#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>

// A 25 x 25 rectangle filled with the colour it edits. The colour is kept as the raw 32-bit
// value that was stored; red, green and blue are its lowest, second and third byte.
class TColorSwatch final : public QWidget {
    Q_OBJECT

public:
    explicit TColorSwatch(QWidget* parent = nullptr);

    std::int32_t Color() const { return m_color; }
    void SetColor(std::int32_t color);

    // The colour drawn: the low three bytes of the value.
    QColor DisplayColor() const;
    static std::int32_t ValueOf(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Q_DISABLE_COPY_MOVE(TColorSwatch)

    std::int32_t m_color = 0;
};
