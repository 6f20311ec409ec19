#pragma once

#include <QHash>
#include <QImage>
#include <QWidget>

class QPixmap;

// One face pane of the activity panel. It shows its own bitmap, made the first time a picture
// is drawn into it; until then it shows nothing.
class TFacePane final : public QWidget {
    Q_OBJECT

public:
    static constexpr int BitmapWidth = 123;
    static constexpr int BitmapHeight = 102;

    explicit TFacePane(QWidget* parent);

    // Stretches the picture over the whole bitmap. A null picture draws nothing: the pane keeps
    // what it showed.
    void Draw(const QPixmap& picture);
    const QImage& Bitmap() const { return m_bitmap; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Q_DISABLE_COPY_MOVE(TFacePane)

    const QImage& Stretched(const QPixmap& picture);

    QImage m_bitmap;
    // Each picture drawn so far, stretched to the bitmap's size.
    QHash<qint64, QImage> m_stretched;
};
