#include "platform/gui/DesktopShell.h"

#include "QStringPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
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
        const QUrl url = DesktopShell::UrlFor(test.Target);
        EXPECT_TRUE(url.isLocalFile()) << test.Target;
        EXPECT_EQ(url.toLocalFile(), test.File) << test.Target;
    }
    EXPECT_TRUE(DesktopShell::UrlFor("").isEmpty());
}

// The real shell in a child program on a platform that hands links to the desktop's opener
// (the VNC platform, on a local port the system picks). With no opener on its PATH, Open says
// that nothing could take the target; with one there, that it went.
constexpr const char* ChildMark = "VELMORA_SHELL_CHILD";

TEST(DesktopShell, ChildOpensTheHomePage) {
    if (qEnvironmentVariableIsEmpty(ChildMark)) {
        GTEST_SKIP() << "run by DesktopShell.SaysWhenNoOpenerExists in a child";
    }
    std::printf("opened=%d\n", DesktopShell().Open("https://www.example.com/velmora/") ? 1 : 0);
}

TEST(DesktopShell, SaysWhenNoOpenerExists) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bin = folder.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString recorded = folder.filePath("opened");
    {
        QFile opener(bin + "/xdg-open");
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QString("#!/bin/sh\necho \"$1\" >>'%1'\n").arg(recorded).toUtf8());
        opener.close();
        opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    }
    const auto run = [](const QString& path) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(ChildMark, "1");
        environment.insert("QT_QPA_PLATFORM", "vnc:size=64x64:addr=127.0.0.1:port=0");
        environment.insert("PATH", path);
        for (const char* name :
             {"BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
              "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
            environment.remove(name);
        }
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=DesktopShell.ChildOpensTheHomePage"});
        EXPECT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        return QString::fromUtf8(child.readAllStandardOutput());
    };
    EXPECT_TRUE(run(folder.filePath("empty")).contains("opened=0"));
    EXPECT_TRUE(run(bin).contains("opened=1"));
    // The opener runs on its own: give it a moment to leave its trace.
    QFile trace(recorded);
    for (int i = 0; i < 100 && !trace.exists(); ++i) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_EQ(trace.readAll().trimmed().toStdString(), "https://www.example.com/velmora/");
}

} // namespace
