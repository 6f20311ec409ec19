/*
 * Writes a path as readable text and, when its bytes are not valid UTF-8, also as Base64 under a
 * second key; reading prefers that exact copy when it is a string.
 */
#include "platform/JsonPath.h"

#include "platform/BytePaths.h"

#include <QByteArray>

namespace {

QString ExactKey(const QString& key) {
    return key + QLatin1String("_base64");
}

// Valid UTF-8 comes back from text unchanged; anything else comes back with replacement marks.
bool IsUtf8(const std::string& bytes) {
    const QByteArray utf8 = QByteArray::fromStdString(bytes);
    // Any invalid byte turns into a replacement mark on the way in, so the re-encoded bytes differ
    // from the input.
    return QString::fromUtf8(utf8).toUtf8() == utf8;
}

} // namespace

void PutJsonPath(QJsonObject& object, const QString& key, const std::string& path) {
    object[key] = TextOfBytes(path);
    if (!IsUtf8(path)) {
        object[ExactKey(key)] = QString::fromLatin1(QByteArray::fromStdString(path).toBase64());
    }
}

std::string PathOfJson(const QJsonObject& object, const QString& key) {
    const QJsonValue exact = object[ExactKey(key)];
    if (exact.isString()) {
        return QByteArray::fromBase64(exact.toString().toLatin1()).toStdString();
    }
    return BytesOfText(object[key].toString());
}
