// The salvage of a worn medium against GNU ddrescue on the same file in the same run: a file
// on the tests' bad-range FUSE file system (root and /dev/fuse needed) with scattered bad
// ranges whose reads fail after a delay, as a worn card's do. The fix run's engine salvages it
// with the window's cadence (a pump at least every 10 ms); ddrescue runs with 512-byte sectors,
// no retry passes and its default cluster and skip sizes, reading through the kernel as the
// engine does (the file system serves every read itself, so no cache is involved).
// Usage: salvage_bench [--size-mib N] [--ranges N] [--delay-ms N]   (defaults 64, 40, 5)
// Last line: salvage/ddrescue=<ddrescue's time / ours> rescued/ddrescue=<bytes / bytes>

#include "BadRangeMount.h"
#include "MapfileBlocks.h"
#include "platform/doubles/FakePlatform.h"
#include "queue/FixRun.h"
#include "queue/FixRunDisplay.h"
#include "queue/FixRunRows.h"
#include "queue/FixRunState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>

namespace {

constexpr int Rounds = 3;

[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error(why);
}

using Ranges = MapfileRanges;

// The one queued file; its result is kept.
class BenchRow final : public FixRunRows {
public:
    BenchRow(std::string directory, std::string file)
        : m_directory(std::move(directory)), m_file(std::move(file)) {}
    int RowCount() const override { return 1; }
    std::string RowDirectory(int) const override { return m_directory; }
    std::string RowFile(int) const override { return m_file; }
    void ClearRowResult(int) override { Result = TFileResult(); }
    void MarkRowDone(int) override { Result = TFileResult(); }
    void MarkRowResult(int, const TFileResult& result) override { Result = result; }
    TFileResult Result;

private:
    std::string m_directory;
    std::string m_file;
};

// Counts the pumps; the bars and panes cost nothing here.
class BenchDisplay final : public FixRunDisplay {
public:
    void ShowActivity(bool) override {}
    void ShowInitialFaces() override {}
    void UpdateFacePanes() override {}
    void SetFilenameLabel(const std::string&) override {}
    void SetFileMaximum(std::int64_t) override {}
    void SetFilePosition(std::int64_t) override {}
    void SetRunMaximum(std::int64_t) override {}
    void SetRunPosition(std::int64_t) override {}
    void ShowVerifying(bool) override {}
    void ProcessMessages() override {
        ++Pumps;
        QCoreApplication::processEvents();
    }
    std::int64_t Pumps = 0;
};

// Scattered bad ranges of 1 byte to 16 KiB, most of them not on sector boundaries, none
// touching another.
Ranges ScatteredRanges(std::int64_t size, int count) {
    std::mt19937_64 generator(18);
    const std::int64_t stride = size / count;
    Ranges ranges;
    for (int i = 0; i < count; ++i) {
        const std::int64_t length = 1 + static_cast<std::int64_t>(generator() % (16 * 1024));
        const std::int64_t start =
            i * stride + static_cast<std::int64_t>(generator() % (stride - length - 512));
        ranges.emplace_back(start, length);
    }
    return ranges;
}

// The blocks of the mapfile at path with the given status.
Ranges MapBlocks(const QString& path, char status) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail("cannot read " + path.toStdString());
    }
    return MapfileBlocks(file.readAll().toStdString(), status);
}

double Seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int Run(int argc, char** argv) {
    std::int64_t mib = 64;
    int rangeCount = 40;
    int delayMs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size-mib") == 0 && i + 1 < argc) {
            mib = std::atoll(argv[++i]);
        } else if (std::strcmp(argv[i], "--ranges") == 0 && i + 1 < argc) {
            rangeCount = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--delay-ms") == 0 && i + 1 < argc) {
            delayMs = std::atoi(argv[++i]);
        } else {
            Fail(std::string("unknown argument ") + argv[i] +
                 "; usage: [--size-mib N] [--ranges N] [--delay-ms N]");
        }
    }
    if (mib <= 0 || rangeCount <= 0 || delayMs < 0 || mib * 1024 * 1024 / rangeCount < 64 * 1024) {
        Fail("the sizes must be positive and leave at least 64 KiB a range");
    }
    QCoreApplication app(argc, argv);
    const QString ddrescue = QStandardPaths::findExecutable("ddrescue");
    if (ddrescue.isEmpty()) {
        Fail("ddrescue is not installed (Debian's gddrescue; scripts/setup.sh installs it)");
    }
    const std::int64_t size = mib * 1024 * 1024;
    const Ranges bad = ScatteredRanges(size, rangeCount);
    BadRangeMount mount(size, bad, std::chrono::milliseconds(delayMs));
    if (!mount.SkipReason().empty()) {
        Fail(mount.SkipReason());
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        Fail("no temporary folder");
    }
    const std::string input = mount.File();
    const std::string folder = work.path().toStdString();
    TOutputOptions options{true, 1, folder};
    options.SalvageReads = true;
    BenchRow row(input.substr(0, input.rfind('/') + 1), input.substr(input.rfind('/') + 1));
    BenchDisplay display;
    TFixRunState state;
    FakePlatform fakes;
    TFixRun engine(row, display, options, state, fakes.shell, fakes.sound, "OK.wav");
    const QString ourMap = QString::fromStdString(folder + "/[Fixed]media.bin.map");
    const QString theirCopy = work.filePath("ddrescue.bin");
    const QString theirMap = work.filePath("ddrescue.map");

    double ours = 1e300;
    double theirs = 1e300;
    std::int64_t ourRescued = 0;
    std::int64_t theirRescued = 0;
    Ranges ourBad;
    Ranges theirBad;
    for (int round = 0; round < Rounds; ++round) {
        QFile::remove(theirCopy);
        QFile::remove(theirMap);
        theirs = std::min(theirs, Seconds([&] {
                              if (QProcess::execute(ddrescue, {"-q", "-b512", "-r0",
                                                               QString::fromStdString(input),
                                                               theirCopy, theirMap}) != 0) {
                                  Fail("ddrescue failed");
                              }
                          }));
        theirRescued = MapfileBytes(MapBlocks(theirMap, '+'));
        theirBad = MapBlocks(theirMap, '-');
        ours = std::min(ours, Seconds([&] { engine.StartFixRun(); }));
        if (row.Result.Outcome != FileOutcome::Salvaged) {
            Fail("the engine did not salvage the file: " + row.Result.Error);
        }
        ourRescued = size - row.Result.LostBytes;
        ourBad = MapBlocks(ourMap, '-');
    }
    std::printf("file: %lld MiB on FUSE, %d bad ranges (%lld bytes), %d ms a failed read; best "
                "of %d rounds\n",
                static_cast<long long>(mib), rangeCount, static_cast<long long>(MapfileBytes(bad)),
                delayMs, Rounds);
    std::printf("ddrescue %8.3f s  rescued %lld bytes, %zu bad areas\n", theirs,
                static_cast<long long>(theirRescued), theirBad.size());
    std::printf("salvage  %8.3f s  rescued %lld bytes, %zu bad areas, %lld pumps a run\n", ours,
                static_cast<long long>(ourRescued), ourBad.size(),
                static_cast<long long>(display.Pumps / Rounds));
    std::printf("bad sectors %s\n", ourBad == theirBad ? "the same" : "differ");
    std::printf("salvage/ddrescue=%.2f rescued/ddrescue=%.3f\n", theirs / ours,
                double(ourRescued) / double(theirRescued));
    return 0;
}

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "salvage_bench: %s\n", error.what());
        return 1;
    }
}
