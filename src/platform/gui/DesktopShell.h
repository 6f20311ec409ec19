#pragma once

#include "platform/Shell.h"

#include <QUrl>

// Opens targets with the desktop's default handler; nothing is ever run as a command line.
class DesktopShell final : public Shell {
public:
    bool Open(const std::string& target) override;

    // A target with a URL scheme ("https://...", "mailto:...") is that URL; anything else is
    // a local file or folder, relative to the current directory unless absolute.
    static QUrl UrlFor(const std::string& target);
};
