/*
 * Checks DesktopShell::UrlFor, which turns a target string into a QUrl. Targets with an http,
 * https, mailto or ftp scheme stay addresses, anything else becomes a local file URL with relative
 * names resolved against the current directory, and an empty target gives an empty URL.
 */
#include "platform/gui/DesktopShell.h"

#include "QStringPrinter.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(DesktopShell, AddressesStayAddresses) {
    const char* const targets[] = {
        "https://www.example.com/velmora/index.html?lang=zh#top",
        "http://example.com",
        "mailto:support@example.com",
        "ftp://files.example.com/velmora.zip",
    };
    for (const char* target : targets) {
        const QUrl url = DesktopShell::UrlFor(target);
        EXPECT_FALSE(url.isLocalFile()) << target;
        // Compared with the exact input, so UrlFor must neither normalise nor re-escape these
        // addresses.
        EXPECT_EQ(url.toString().toStdString(), target);
    }
}

TEST(DesktopShell, EverythingElseIsALocalPath) {
    const QString current = QDir::currentPath();
    struct Case {
        std::string Target;
        QString File;
    };
    const Case cases[] = {
        {"/home/user/Videos/", "/home/user/Videos/"},
        {"/tmp/a b/[Fixed]clip #1.mp4", "/tmp/a b/[Fixed]clip #1.mp4"},
        {"/opt/velmora/help/中文.html", "/opt/velmora/help/中文.html"},
        {"help/index.html", current + "/help/index.html"},
        // A bare address or host is no URL: like any other name it opens nothing.
        {"support@example.com", current + "/support@example.com"},
        {"www.example.com", current + "/www.example.com"},
        {"c:/videos", current + "/c:/videos"},
    };
    for (const Case& test : cases) {
        // Spaces, brackets, '#' and non-ASCII names still come back unchanged from toLocalFile, so
        // none of them may be read as URL syntax.
        const QUrl url = DesktopShell::UrlFor(test.Target);
        EXPECT_TRUE(url.isLocalFile()) << test.Target;
        EXPECT_EQ(url.toLocalFile(), test.File) << test.Target;
    }
    EXPECT_TRUE(DesktopShell::UrlFor("").isEmpty());
}

} // namespace
