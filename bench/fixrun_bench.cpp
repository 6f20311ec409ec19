// Throughput of the fix run against cp on one file in the page cache: the engine alone with
// the window's full step cadence, and the whole main window offscreen; then a verified run
// against cp followed by cmp, both from a cold input and reading a cold copy: the verified run
// flushes its copy to the device and reads it back from there, so cmp reads cp's copy after the
// same flush.
// Usage: fixrun_bench [--size-mib N]   (default 1024)
// Last line: engine/cp=<ratio> window/cp=<ratio> verify/cp=<ratio> peak_rss_mb=<n>
// Small files: fixrun_bench --files N --file-kib K, a folder of N files of K KiB each against
// cp -r of the same folder. Last line: files_engine/cp=<ratio> files_window/cp=<ratio>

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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rounds = 5;
// Runs from a cold input read the device: fewer of them.
constexpr int ColdRounds = 3;

// Ends the benchmark through main, so the temporary files are removed on the way.
[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

// The queued rows: files of one folder.
class BenchRows final : public FixRunRows {
public:
    BenchRows(std::string directory, std::vector<std::string> files)
        : m_directory(std::move(directory)), m_files(std::move(files)) {}
    int RowCount() const override { return static_cast<int>(m_files.size()); }
    std::string RowDirectory(int) const override { return m_directory; }
    std::string RowFile(int row) const override { return m_files[row]; }
    void ClearRowResult(int) override {}
    void MarkRowDone(int) override { ++Done; }
    void MarkRowResult(int, const TFileResult& result) override {
        if (result.Outcome == FileOutcome::Failed) {
            Fail("a file failed: " + result.Error);
        }
        ++Done;
    }
    int Done = 0;

private:
    std::string m_directory;
    std::vector<std::string> m_files;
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

// Drops the file's pages from the cache, so the next read comes from the device.
void Cool(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || ::fdatasync(file.handle()) != 0 ||
        ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED) != 0) {
        Fail("cannot drop the cache of " + path.toStdString());
    }
}

void Execute(const QString& program, const QStringList& arguments) {
    if (QProcess::execute(program, arguments) != 0) {
        Fail(program.toStdString() + " failed");
    }
}

// The whole program with the platform doubles and the given files queued.
struct BenchProgram {
    BenchProgram(FakePlatform& fakes, const QString& folder, const QStringList& files,
                 const TOutputOptions& options)
        : services(fakes.Services()), program(services, folder.toStdString() + "/"),
          form(*program.Windows().MainForm), errors(fakes.errors) {
        form.findChild<QTimer*>("TimerSplash")->setInterval(0);
        form.show();
        std::vector<std::string> chosen;
        for (const QString& file : files) {
            chosen.push_back(QFile::encodeName(file).toStdString());
        }
        fakes.dialogs.NextFiles.push_back(chosen);
        form.findChild<QAction*>("AddFile1")->trigger();
        form.State().OutputOptions = options;
        errors.Reports.clear();
    }
    void Run() {
        form.findChild<QAction*>("menuFix")->trigger();
        if (!errors.Reports.empty()) {
            Fail("the window's run failed: " + errors.Reports.front());
        }
    }

    Platform services;
    TProgram program;
    TMainForm& form;
    FakeErrorReport& errors;
};

// A photo folder: count files of kib KiB each, against cp -r of the same folder.
int RunFiles(int count, std::int64_t kib) {
    QTemporaryDir work;
    QTemporaryDir programFolder;
    if (!work.isValid() || !programFolder.isValid()) {
        Fail("no temporary folder");
    }
    QDir root(work.path());
    root.mkdir("photos");
    root.mkdir("out");
    const QString photos = root.filePath("photos");
    const QString out = root.filePath("out");
    std::vector<std::string> names;
    QStringList paths;
    std::mt19937 generator(1);
    std::string bytes(static_cast<std::size_t>(kib * 1024), '\0');
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%05d.JPG", i);
        names.emplace_back(name);
        paths << photos + "/" + name;
        for (char& byte : bytes) {
            byte = static_cast<char>(generator());
        }
        QFile file(paths.back());
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
            Fail("cannot write " + paths.back().toStdString());
        }
    }
    // Checks and removes a folder's copies, leaving the folder empty.
    const auto expectCopies = [&](const QString& folder, const char* what) {
        QDir copies(folder);
        if (copies.entryList(QDir::Files).size() != count) {
            Fail(std::string(what) + " made the wrong number of copies");
        }
        copies.removeRecursively();
        root.mkdir(QFileInfo(folder).fileName());
    };

    const TOutputOptions options{true, 1, out.toStdString()};
    BenchRows rows(photos.toStdString() + "/", names);
    BenchDisplay display;
    TFixRunState state;
    FakePlatform fakes;
    TFixRun engine(rows, display, options, state, fakes.shell, fakes.sound, "OK.wav");
    BenchProgram window(fakes, programFolder.path(), paths, options);

    double best[3] = {1e300, 1e300, 1e300};
    for (int round = 0; round < Rounds; ++round) {
        const QString cpCopy = root.filePath("cp");
        best[0] = std::min(best[0], Seconds([&] { Execute("cp", {"-r", photos, cpCopy}); }));
        expectCopies(cpCopy, "cp -r");
        QDir(cpCopy).removeRecursively();
        best[1] = std::min(best[1], Seconds([&] { engine.StartFixRun(); }));
        expectCopies(out, "the engine");
        best[2] = std::min(best[2], Seconds([&] { window.Run(); }));
        expectCopies(out, "the window");
    }
    std::printf("folder: %d files of %lld KiB, page cache warm; best of %d rounds\n", count,
                static_cast<long long>(kib), Rounds);
    const char* what[] = {"cp -r", "engine", "window"};
    for (int i = 0; i < 3; ++i) {
        std::printf("%-7s %8.3f s  %8.3f ms a file\n", what[i], best[i], best[i] * 1e3 / count);
    }
    std::printf("files_engine/cp=%.2f files_window/cp=%.2f\n", best[0] / best[1],
                best[0] / best[2]);
    return 0;
}

} // namespace

int Run(int argc, char** argv) {
    std::int64_t mib = 1024;
    int files = 0;
    std::int64_t fileKiB = 4;
    const char* const usageText = "; usage: --size-mib N, or --files N --file-kib K";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size-mib") == 0 && i + 1 < argc) {
            mib = std::atoll(argv[++i]);
        } else if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) {
            files = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--file-kib") == 0 && i + 1 < argc) {
            fileKiB = std::atoll(argv[++i]);
        } else {
            Fail(std::string("unknown argument ") + argv[i] + usageText);
        }
    }
    if (mib <= 0 || files < 0 || fileKiB < 0) {
        Fail(std::string("sizes and counts must be positive") + usageText);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (files > 0) {
        return RunFiles(files, fileKiB);
    }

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
    BenchRows rows(work.path().toStdString() + "/", {"input.bin"});
    BenchDisplay display;
    const TOutputOptions options{true, 0, ""};
    TFixRunState state;
    FakePlatform fakes;
    TFixRun engine(rows, display, options, state, fakes.shell, fakes.sound, "OK.wav");

    BenchProgram window(fakes, programFolder.path(), {input}, options);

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
        best[2] = std::min(best[2], Seconds([&] { window.Run(); }));
        ExpectCopy(output, size, "the window");
    }

    // Verified copies, each side starting from an input out of the cache.
    TOutputOptions verifyOptions = options;
    verifyOptions.VerifyCopies = true;
    BenchDisplay verifyDisplay;
    TFixRun verifier(rows, verifyDisplay, verifyOptions, state, fakes.shell, fakes.sound, "OK.wav");
    double cpCmp = 1e300;
    double verified = 1e300;
    for (int round = 0; round < ColdRounds; ++round) {
        Cool(input);
        cpCmp = std::min(cpCmp, Seconds([&] {
                             Execute("cp", {input, cpOutput});
                             Cool(cpOutput);
                             Execute("cmp", {input, cpOutput});
                         }));
        ExpectCopy(cpOutput, size, "cp");
        Cool(input);
        verified = std::min(verified, Seconds([&] { verifier.StartFixRun(); }));
        ExpectCopy(output, size, "the verified run");
    }

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long peakMb = usage.ru_maxrss / 1024;
    const double mibPerSecond = double(size) / (1 << 20);
    std::printf("file: %lld MiB, page cache warm; best of %d rounds\n", static_cast<long long>(mib),
                Rounds);
    const char* names[] = {"cp", "engine", "window"};
    for (int i = 0; i < 3; ++i) {
        std::printf("%-7s %8.3f s  %8.0f MiB/s\n", names[i], best[i], mibPerSecond / best[i]);
    }
    std::printf(
        "engine cadence per run: %lld file bar updates, %lld pumps, %lld face updates, %lld bar "
        "handovers\n",
        static_cast<long long>(display.Steps / Rounds),
        static_cast<long long>(display.Pumps / Rounds),
        static_cast<long long>(display.FaceUpdates / Rounds),
        static_cast<long long>(display.Handovers / Rounds));
    std::printf("cold input, best of %d rounds: cp+cmp %.3f s, verified run %.3f s\n", ColdRounds,
                cpCmp, verified);
    std::printf("engine/cp=%.2f window/cp=%.2f verify/cp=%.2f peak_rss_mb=%ld\n", best[0] / best[1],
                best[0] / best[2], cpCmp / verified, peakMb);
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
