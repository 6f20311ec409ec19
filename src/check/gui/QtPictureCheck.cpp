/*
 * Picks a decoder for a picture by its first bytes and by its name. JPEG goes to the program's
 * loader and PNG to libpng. GIF goes first to GifDamage's block walk, and everything else, along
 * with a GIF that walk finds whole, goes to Qt's QImageReader, which decodes the whole picture.
 * Claims answers the same question without decoding, also accepting any name ending that Qt has a
 * reader for. For a JPEG, the damage is only the first line of the loader's message.
 */
#include "check/gui/QtPictureCheck.h"

#include "check/FileBytes.h"
#include "check/GifBlocks.h"
#include "check/PngCheck.h"
#include "platform/AppError.h"
#include "platform/BytePaths.h"
#include "platform/OpenFileByPath.h"
#include "platform/gui/Jpeg.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

bool StartsWith(std::string_view head, std::string_view signature) {
    return head.substr(0, signature.size()) == signature;
}

bool JpegContent(std::string_view head) {
    return StartsWith(head, "\xFF\xD8\xFF");
}

bool PngContent(std::string_view head) {
    return StartsWith(head, "\x89PNG\r\n\x1A\n");
}

QByteArray Extension(const std::string& path) {
    return QFileInfo(TextOfBytes(path)).suffix().toLower().toLatin1();
}

bool JpegName(const std::string& path) {
    const QByteArray extension = Extension(path);
    return extension == "jpg" || extension == "jpeg" || extension == "jpe" || extension == "jfif";
}

bool GifContent(std::string_view head) {
    return StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a");
}

// The signatures of the picture types that other media files never start with.
bool PictureContent(std::string_view head) {
    return PngContent(head) || GifContent(head);
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

bool TQtPictureCheck::Claims(const std::string& path, std::string_view head) const {
    // A JPEG name alone is enough here, whatever the content.
    if (JpegContent(head) || JpegName(path) || PictureContent(head)) {
        return true;
    }
    return QImageReader::supportedImageFormats().contains(Extension(path));
}

PictureCheck::Outcome TQtPictureCheck::Check(const std::string& path) {
    QFile file;
    const bool opened = OpenForReading(file, path);
    // peek does not move the read position, so the reader below starts at byte 0. An unopened file
    // gives an empty head that matches no signature.
    const QByteArray head = opened ? file.peek(16) : QByteArray();
    const std::string_view headView(head.constData(), static_cast<std::size_t>(head.size()));
    // JPEG bytes win over any name. A JPEG name wins only when the bytes are not PNG or GIF.
    if (JpegContent(headView) || (JpegName(path) && !PictureContent(headView))) {
        // Closed before the loader, which is given the path rather than this handle.
        file.close();
        try {
            m_jpeg.Check(path);
            return {"JPEG", std::nullopt};
        } catch (const AppError& error) {
            return {"JPEG", FirstLine(error.what())};
        }
    }
    if (PngContent(headView)) {
        return {"PNG", PngDamage(path)};
    }
    if (GifContent(headView)) {
        // A GIF whose blocks show no damage falls through to QImageReader below.
        TFileBytes bytes(file.handle(), file.size());
        if (std::optional<std::string> damage = GifDamage(bytes)) {
            return {"GIF", damage};
        }
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // The reader forgets its format once it has read.
    const std::string format = reader.format().toUpper().toStdString();
    const QImage image = reader.read();
    // A null image is the reader's sign of failure, and its error string becomes the damage.
    if (image.isNull()) {
        return {format, reader.errorString().toStdString()};
    }
    return {format, std::nullopt};
}
