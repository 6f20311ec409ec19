#include "queue/gui/FacePane.h"

#include <QPainter>
#include <QPixmap>

TFacePane::TFacePane(QWidget* parent) : QWidget(parent) {}

void TFacePane::Draw(const QPixmap& picture) {
    if (picture.isNull()) {
        return;
    }
    if (m_bitmap.isNull()) {
        m_bitmap = QImage(BitmapWidth, BitmapHeight, QImage::Format_RGB32);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QPainter painter(&m_bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, Stretched(picture));
    painter.end();
    update();
}

// A run flips a pane between the same two pictures thousands of times; smooth scaling each
// time would cost more than the copy it decorates.
const QImage& TFacePane::Stretched(const QPixmap& picture) {
    auto found = m_stretched.find(picture.cacheKey());
    if (found == m_stretched.end()) {
        found = m_stretched.insert(picture.cacheKey(),
                                   picture.toImage().scaled(BitmapWidth, BitmapHeight,
                                                            Qt::IgnoreAspectRatio,
                                                            Qt::SmoothTransformation));
    }
    return *found;
}

void TFacePane::paintEvent(QPaintEvent*) {
    if (m_bitmap.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}
