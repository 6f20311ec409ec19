// Throughput of the fix run against cp on one file in the page cache: the engine alone with
// the window's full step cadence, and the whole main window offscreen.
// Usage: fixrun_bench [--size-mib N]   (default 1024)
// Last line: engine/cp=<ratio> window/cp=<ratio> peak_rss_mb=<n>

#include "app/gui/Program.h"
#include "app/gui/Unit1.h"
#include "platform/doubles/FakePlatform.h"
#include "queue/BarProgress.h"
#include "queue/FixRun.h"
#include "queue/FixRunDisplay.h"
#include "queue/FixRunRows.h"
#include "queue/FixRunState.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rounds = 5;

// The one queued row.
class BenchRows final : public FixRunRows {
public:
    BenchRows(std::string directory, std::string file)
        : m_directory(std::move(directory)), m_file(std::move(file)) {}
    int RowCount() const override { return 1; }
    std::string RowDirectory(int) const override { return m_directory; }
    std::string RowFile(int) const override { return m_file; }
    void MarkRowDone(int) override { ++Done; }
    void MarkRowResult(int, const TFileResult&) override { ++Done; }
    int Done = 0;

private:
    std::string m_directory;
    std::string m_file;
};

// Takes every callback the window takes, keeping the bars as the window keeps them.
class BenchDisplay final : public FixRunDisplay {
public:
    BenchDisplay() {
        m_file.SetWidth(317);
        m_run.SetWidth(317);
    }
    void ShowActivity(bool) override {}
    void ShowInitialFaces() override {}
    void UpdateFacePanes() override { ++FaceUpdates; }
    void SetFilenameLabel(const std::string&) override {}
    void SetFileMaximum(std::int64_t maximum) override { Handovers += m_file.SetMaximum(maximum); }
    void SetFilePosition(std::int64_t position) override {
        ++Steps;
        Handovers += m_file.SetPosition(position);
    }
    void SetRunMaximum(std::int64_t maximum) override { Handovers += m_run.SetMaximum(maximum); }
    void SetRunPosition(std::int64_t position) override {
        Handovers += m_run.SetPosition(position);
    }
    void ShowVerifying(bool) override {}
    void ProcessMessages() override { ++Pumps; }

    std::int64_t Steps = 0;
    std::int64_t Pumps = 0;
    std::int64_t FaceUpdates = 0;
    std::int64_t Handovers = 0;

private:
    TBarProgress m_file;
    TBarProgress m_run;
};

double Seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Ends the benchmark through main, so the temporary files are removed on the way.
[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

void MakeInput(const QString& path, std::int64_t mib) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Fail("cannot create " + path.toStdString());
    }
    std::vector<std::uint32_t> block((1 << 20) / 4);
    std::mt19937 generator(1);
    for (std::int64_t i = 0; i < mib; ++i) {
        for (std::uint32_t& word : block) {
            word = generator();
        }
        if (file.write(reinterpret_cast<const char*>(block.data()), 1 << 20) != 1 << 20) {
            Fail("cannot write " + path.toStdString());
        }
    }
    // On disk before measuring, so the system's write-back does not run during a measurement.
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        Fail("cannot write " + path.toStdString());
    }
}

// Reads the file once, so every measurement starts from the page cache.
void Warm(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail("cannot read " + path.toStdString());
    }
    std::vector<char> buffer(1 << 20);
    while (file.read(buffer.data(), qint64(buffer.size())) > 0) {
    }
}

void ExpectCopy(const QString& output, qint64 size, const char* what) {
    if (QFile(output).size() != size) {
        Fail(std::string(what) + " made a copy of the wrong size");
    }
    QFile::remove(output);
}

} // namespace

int Run(int argc, char** argv) {
    std::int64_t mib = 1024;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size-mib") == 0 && i + 1 < argc) {
            mib = std::atoll(argv[++i]);
        } else {
            Fail(std::string("unknown argument ") + argv[i] + "; usage: --size-mib N");
        }
    }
    if (mib <= 0) {
        Fail("the size must be at least 1 MiB");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    QTemporaryDir work;
    QTemporaryDir programFolder;
    if (!work.isValid() || !programFolder.isValid()) {
        Fail("no temporary folder");
    }
    const QString input = work.filePath("input.bin");
    const QString output = work.filePath("[Fixed]input.bin");
    const QString cpOutput = work.filePath("cp.bin");
    MakeInput(input, mib);
    Warm(input);
    const qint64 size = QFile(input).size();

    // The engine, as the window drives it.
    BenchRows rows(work.path().toStdString() + "/", "input.bin");
    BenchDisplay display;
    const TOutputOptions options{true, 0, ""};
    TFixRunState state;
    FakePlatform fakes;
    TFixRun engine(rows, display, options, state, fakes.shell, fakes.sound, "OK.wav");

    // The whole program with the platform doubles, one row queued.
    Platform services = fakes.Services();
    TProgram program(services, programFolder.path().toStdString() + "/");
    TMainForm& form = *program.Windows().MainForm;
    form.findChild<QTimer*>("TimerSplash")->setInterval(0);
    form.show();
    fakes.dialogs.NextFiles.push_back(QStringList{input});
    form.findChild<QAction*>("AddFile1")->trigger();
    form.State().OutputOptions = options;
    QAction* menuFix = form.findChild<QAction*>("menuFix");
    fakes.errors.Reports.clear();

    double best[3] = {1e300, 1e300, 1e300};
    for (int round = 0; round < Rounds; ++round) {
        best[0] = std::min(best[0], Seconds([&] {
                               if (QProcess::execute("cp", {input, cpOutput}) != 0) {
                                   Fail("cp failed");
                               }
                           }));
        ExpectCopy(cpOutput, size, "cp");
        best[1] = std::min(best[1], Seconds([&] { engine.StartFixRun(); }));
        ExpectCopy(output, size, "the engine");
        best[2] = std::min(best[2], Seconds([&] { menuFix->trigger(); }));
        if (!fakes.errors.Reports.empty()) {
            Fail("the window's run failed: " + fakes.errors.Reports.front());
        }
        ExpectCopy(output, size, "the window");
    }

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long peakMb = usage.ru_maxrss / 1024;
    const double mibPerSecond = double(size) / (1 << 20);
    std::printf("file: %lld MiB, page cache warm; best of %d rounds\n", (long long)mib, Rounds);
    const char* names[] = {"cp", "engine", "window"};
    for (int i = 0; i < 3; ++i) {
        std::printf("%-7s %8.3f s  %8.0f MiB/s\n", names[i], best[i], mibPerSecond / best[i]);
    }
    std::printf(
        "engine cadence per run: %lld file bar updates, %lld pumps, %lld face updates, %lld bar "
        "handovers\n",
        (long long)(display.Steps / Rounds), (long long)(display.Pumps / Rounds),
        (long long)(display.FaceUpdates / Rounds), (long long)(display.Handovers / Rounds));
    std::printf("engine/cp=%.2f window/cp=%.2f peak_rss_mb=%ld\n", best[0] / best[1],
                best[0] / best[2], peakMb);
    return 0;
}

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fixrun_bench: %s\n", error.what());
        return 1;
    }
}
