#pragma once

#include <QUrl>
#include <optional>
#include <string>

// A local file's path in a file: address, in bytes. QUrl::toLocalFile and fromLocalFile go
// through QString, which turns every byte that is not UTF-8 into a replacement mark; the
// address's own percent-encoding keeps each byte.

// The path of a file: address exactly as its bytes are encoded; none for any other address.
std::optional<std::string> LocalPathOfUrl(const QUrl& url);
// The file: address of a path, each byte kept.
QUrl UrlOfLocalPath(const std::string& path);
