/*
 * Makes the small face-icon picture and loads an icon file into it: CreateFaceIco only places an
 * empty 33 by 33 label, and LoadFaceIcon later gives it a 32 by 32 pixmap or throws.
 */
#include "widgets/FaceIco.h"

#include "platform/AppError.h"
#include "platform/BytePaths.h"

#include <QIcon>
#include <QImageReader>
#include <QLabel>

QLabel* CreateFaceIco(QWidget* parent, int left, int top) {
    auto* picture = new QLabel(parent);
    picture->setObjectName("FaceIco");
    // A picture, not a text label: no language file replaces its text.
    picture->setProperty("picture", true);
    picture->setGeometry(left, top, 33, 33);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return picture;
}

void LoadFaceIcon(QLabel& picture, const std::string& path) {
    const QString file = TextOfBytes(path);
    QImageReader reader(file);
    // Probing with the reader lets an unreadable file fail with the reader's reason.
    if (!reader.canRead()) {
        throw CannotOpenFileError(path, BytesOfText(reader.errorString()));
    }
    picture.setPixmap(QIcon(file).pixmap(32, 32));
}
