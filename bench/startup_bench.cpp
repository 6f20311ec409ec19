// Start-up time and session memory of the real program, each measured in a fresh process
// started by this benchmark, best of five.
// Start-up: from the start of a process that builds the program with the real platform
// adapters on a program folder of the shipped data, until the main window's show sequence
// first waits for the splash (the event loop's first block while the splash timer runs).
// Session: peak resident memory of a process that queues 100 files of 1 MiB through the
// add-files command and fixes them with the fix command.
// Usage: startup_bench
// Last line: startup_ms=<n> session_rss_mb=<n>

#include "BuildConfig.h"
#include "app/gui/Program.h"
#include "app/gui/Unit1.h"
#include "platform/doubles/FakePlatform.h"
#include "platform/gui/RealPlatform.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int Rounds = 5;
constexpr int SessionFiles = 100;
constexpr qint64 SessionFileSize = 1 << 20;

[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

// The system-wide monotonic clock, so a parent and its child read the same time line.
long long MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

long PeakRssMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

std::string ProgramFolderArgument(const QStringList& arguments) {
    if (arguments.size() != 3) {
        Fail("a child run needs the program folder");
    }
    return QDir(arguments[2]).absolutePath().toStdString() + "/";
}

// Child: the real program up to its splash wait; prints the moment it got there.
int StartupChild(QApplication& app) {
    QApplication::setApplicationName("Velmora");
    RealPlatform platform;
    TProgram program(platform.Services(), ProgramFolderArgument(app.arguments()));
    TMainForm& form = *program.Windows().MainForm;
    const QTimer* timerSplash = form.findChild<QTimer*>("TimerSplash");
    long long reached = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &form, [&] {
                         if (reached == 0 && timerSplash->isActive()) {
                             reached = MonotonicNs();
                         }
                     });
    form.show();
    form.close();
    if (reached == 0) {
        Fail("the show sequence never waited for the splash");
    }
    std::printf("reached_ns=%lld\n", reached);
    return 0;
}

// Child: a session that queues and fixes the files; prints its peak memory.
int SessionChild(QApplication& app) {
    QTemporaryDir work;
    if (!work.isValid()) {
        Fail("no temporary folder");
    }
    QStringList inputs;
    const QByteArray content(SessionFileSize, 'v');
    for (int i = 0; i < SessionFiles; ++i) {
        inputs << work.filePath(QString("clip%1.avi").arg(i, 3, 10, QChar('0')));
        QFile file(inputs.back());
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            Fail("cannot write " + inputs.back().toStdString());
        }
    }
    // The real adapters, but the file dialog answers by itself and errors are collected.
    RealPlatform real;
    FakePlatform fakes;
    const Platform& r = real.Services();
    Platform services{fakes.shell, fakes.sound, r.registry, fakes.dialogs, fakes.errors,
                      r.jpeg,      r.random,    r.skins,    fakes.bus};
    TProgram program(services, ProgramFolderArgument(app.arguments()));
    TMainForm& form = *program.Windows().MainForm;
    form.findChild<QTimer*>("TimerSplash")->setInterval(0);
    form.show();
    std::vector<std::string> chosen;
    for (const QString& input : inputs) {
        chosen.push_back(QFile::encodeName(input).toStdString());
    }
    fakes.dialogs.NextFiles.push_back(chosen);
    form.findChild<QAction*>("AddFile1")->trigger();
    form.State().OutputOptions = TOutputOptions{true, 0, ""};
    form.findChild<QAction*>("menuFix")->trigger();
    form.close();
    if (!fakes.errors.Reports.empty()) {
        Fail("the run failed: " + fakes.errors.Reports.front());
    }
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (QFileInfo(info.dir().filePath("[Fixed]" + info.fileName())).size() != SessionFileSize) {
            Fail("no full copy of " + input.toStdString());
        }
    }
    std::printf("peak_rss_mb=%ld\n", PeakRssMb());
    return 0;
}

// Runs this program as a child and returns the value its output line names.
long long RunChild(const QString& mode, const QString& programFolder, const char* key,
                   const QStringList& environment, long long* startNs) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setEnvironment(environment);
    const long long started = MonotonicNs();
    child.start(QCoreApplication::applicationFilePath(), {mode, programFolder});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        Fail("the " + mode.toStdString() + " run failed");
    }
    if (startNs) {
        *startNs = started;
    }
    const QByteArray output = child.readAllStandardOutput();
    const QByteArray prefix = QByteArray(key) + "=";
    const qsizetype at = output.lastIndexOf(prefix);
    if (at < 0) {
        Fail("the " + mode.toStdString() + " run printed no " + key);
    }
    return output.mid(at + prefix.size()).trimmed().toLongLong();
}

void CopyFolder(const QString& from, const QString& to) {
    QDirIterator entries(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString source = entries.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(source, target)) {
            Fail("cannot copy " + source.toStdString());
        }
    }
}

int Parent() {
    QTemporaryDir programFolder;
    QTemporaryDir config;
    if (!programFolder.isValid() || !config.isValid()) {
        Fail("no temporary folder");
    }
    CopyFolder(SourceDataFolder, programFolder.path());
    QStringList environment = QProcess::systemEnvironment();
    // The first-run marker goes to a registry of this benchmark's own.
    environment << "XDG_CONFIG_HOME=" + config.path();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        environment << "QT_QPA_PLATFORM=offscreen";
    }

    // One start first, so the measured starts are not first runs and find the files cached.
    long long startNs = 0;
    RunChild("--startup-child", programFolder.path(), "reached_ns", environment, &startNs);
    long long bestStartupNs = -1;
    long bestRssMb = -1;
    for (int round = 0; round < Rounds; ++round) {
        const long long reached =
            RunChild("--startup-child", programFolder.path(), "reached_ns", environment, &startNs);
        const long long startup = reached - startNs;
        const long rss = long(
            RunChild("--session-child", programFolder.path(), "peak_rss_mb", environment, nullptr));
        std::printf("round %d: startup %.1f ms, session peak %ld MB\n", round + 1,
                    double(startup) / 1e6, rss);
        bestStartupNs = bestStartupNs < 0 ? startup : std::min(bestStartupNs, startup);
        bestRssMb = bestRssMb < 0 ? rss : std::min(bestRssMb, rss);
    }
    std::printf("startup_ms=%lld session_rss_mb=%ld\n", (bestStartupNs + 500000) / 1000000,
                bestRssMb);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0) {
            QApplication app(argc, argv);
            return StartupChild(app);
        }
        if (argc == 3 && std::strcmp(argv[1], "--session-child") == 0) {
            QApplication app(argc, argv);
            return SessionChild(app);
        }
        if (argc != 1) {
            Fail("no arguments are taken");
        }
        QCoreApplication app(argc, argv);
        return Parent();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }
}
