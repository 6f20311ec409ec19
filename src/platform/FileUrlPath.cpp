#include "platform/FileUrlPath.h"

std::optional<std::string> LocalPathOfUrl(const QUrl& url) {
    // A host other than this one names no file here.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == "localhost")) {
        return std::nullopt;
    }
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

QUrl UrlOfLocalPath(const std::string& path) {
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"),
                             QUrl::StrictMode);
}
