/*
 * Reads a skin file whole, with a size cap, as strict UTF-8. It then checks the header comment and
 * returns the skin's name together with the whole text.
 */
#include "platform/SkinFile.h"

#include "platform/AppError.h"
#include "platform/WholeFile.h"

#include <QStringDecoder>

namespace {

constexpr QLatin1StringView HeaderOpening("/* Velmora skin:");

} // namespace

SkinSheet ReadSkinFile(const std::string& path) {
    const WholeFile file = ReadWholeFile(path, MaxSkinFileSize);
    if (file.Error) {
        throw AppError(SkinFileError);
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(file.Bytes.data(), qsizetype(file.Bytes.size())));
    if (decoder.hasError()) {
        throw AppError(SkinFileError);
    }
    // The mark is removed from the returned text too; leading blank space stays in it.
    if (text.startsWith(QChar::ByteOrderMark)) {
        text.remove(0, 1);
    }
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(HeaderOpening)) {
        throw AppError(SkinFileError);
    }
    const qsizetype close = trimmed.indexOf("*/");
    qsizetype end = trimmed.indexOf('\n');
    if (close < 0) {
        throw AppError(SkinFileError);
    }
    if (end < 0 || close < end) {
        end = close;
    }
    const QString name = trimmed.mid(HeaderOpening.size(), end - HeaderOpening.size()).trimmed();
    if (name.isEmpty()) {
        throw AppError(SkinFileError);
    }
    return {name, text};
}
