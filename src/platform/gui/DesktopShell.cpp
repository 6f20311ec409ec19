#include "platform/gui/DesktopShell.h"

#include "platform/BytePaths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

bool DesktopShell::Open(const std::string& target) {
    return QDesktopServices::openUrl(UrlFor(target));
}

QUrl DesktopShell::UrlFor(const std::string& target) {
    // Two letters at least, so a drive-like "c:" is not taken for a scheme.
    static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
    const QString text = TextOfBytes(target);
    if (scheme.match(text).hasMatch()) {
        return QUrl(text);
    }
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}
