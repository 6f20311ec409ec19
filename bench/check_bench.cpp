// Speed and memory of the content check on one video in the page cache, against FFmpeg's own
// command-line decode of the same file when the ffmpeg program is installed; and how long a
// Stop takes to end a check. With --library, also a library of N files of real sizes (MP3 of
// 4 MB, FLAC, JPEG of 3 MB, short MP4) checked at once, against "xargs -P <cores> ffmpeg -v
// error -i f -f null -" on the same files.
// With --cli, the same library through velmora-cli check as well, as a script would run it.
// Usage: check_bench [--size-mb N] [--library N [--cli]]   (video default 200 MB)
// Last line: [library_check/xargs_ffmpeg=<ratio> [cli_library_check/xargs_ffmpeg=<ratio> ]]
//            check/ffmpeg=<ratio> peak_rss_mb=<n>
// (ratios "n/a" without ffmpeg; above 1 the check is faster)

#include "MediaMaker.h"
#include "check/CheckWorker.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int Rounds = 3;
// H.264 at this rate and AAC: the seconds of video that make the wanted size.
constexpr long VideoBitrate = 8'000'000;
constexpr long AudioBitrate = 128'000;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "check_bench: %s\n", what);
    std::exit(1);
}

// Encoding needs far more memory than the check; it runs in a child process of its own, so
// the peak measured here is the check's.
void Make(const QString& path, MediaKind kind, double seconds, int width, int height,
          long bitrate) {
    const int result = QProcess::execute(QCoreApplication::applicationFilePath(),
                                         {"--make", path, QString::number(static_cast<int>(kind)),
                                          QString::number(seconds), QString::number(width),
                                          QString::number(height), QString::number(bitrate)});
    if (result != 0) {
        Fail("making a media file failed");
    }
}

void MakeVideo(const QString& path, int sizeMb) {
    const double seconds = sizeMb * 8.0 * 1024 * 1024 / (VideoBitrate + AudioBitrate);
    Make(path, MediaKind::Mp4H264Aac, seconds, 1280, 720, VideoBitrate);
}

// The library's four kinds of file, each of the size such files have.
struct LibraryKind {
    MediaKind Kind;
    double Seconds;
    int Width, Height;
    long Bitrate;
};

constexpr LibraryKind LibraryKinds[] = {
    {MediaKind::Mp3, 262, 0, 0, 0},                   // 4 MB at 128 kbit/s
    {MediaKind::Flac, 60, 0, 0, 0},                   // a minute of a tone
    {MediaKind::Jpeg, 0, 2000, 1500, 0},              // about 3 MB at quality 90
    {MediaKind::Mp4H264Aac, 10, 1280, 720, 2'000'000} // a short clip
};

void ReadThrough(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail("cannot read the video");
    }
    while (!file.read(1 << 20).isEmpty()) {
    }
}

struct CheckRun {
    double Seconds = 0;
    TCheckResult Result;
};

// One check through the worker, as the window runs it; stopAfterMs >= 0 stops it then and
// gives the time from the Stop to the end instead.
CheckRun RunCheck(TCheckWorker& worker, const std::string& path, int stopAfterMs = -1) {
    CheckRun run;
    QEventLoop loop;
    QElapsedTimer clock;
    const auto checked = QObject::connect(
        &worker, &TCheckWorker::FileChecked, &loop,
        [&](int, const TCheckResult& result) { run.Result = result; }, Qt::QueuedConnection);
    const auto finished = QObject::connect(
        &worker, &TCheckWorker::Finished, &loop, [&] { loop.quit(); }, Qt::QueuedConnection);
    if (stopAfterMs >= 0) {
        QTimer::singleShot(stopAfterMs, &loop, [&] {
            clock.start();
            worker.Stop();
        });
    } else {
        clock.start();
    }
    worker.Start({path});
    loop.exec();
    run.Seconds = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(checked);
    QObject::disconnect(finished);
    return run;
}

// N files of the four kinds in turn: each kind made once, then copied.
std::vector<std::string> MakeLibrary(const QTemporaryDir& work, int count) {
    std::vector<QString> originals;
    for (const LibraryKind& kind : LibraryKinds) {
        const QString path =
            work.filePath(QString::fromStdString("original." + MediaExtension(kind.Kind)));
        Make(path, kind.Kind, kind.Seconds, kind.Width, kind.Height, kind.Bitrate);
        std::printf("library file: %s, %.1f MB\n", qPrintable(QFileInfo(path).fileName()),
                    QFileInfo(path).size() / 1048576.0);
        originals.push_back(path);
    }
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const QString& original = originals[static_cast<std::size_t>(i) % originals.size()];
        const QString copy =
            work.filePath(QString("file%1.%2").arg(i).arg(QFileInfo(original).suffix()));
        if (!QFile::copy(original, copy)) {
            Fail("cannot copy a library file");
        }
        ReadThrough(copy);
        paths.push_back(copy.toStdString());
    }
    return paths;
}

// The whole list through one worker, as the window checks a library; every file must be OK.
double CheckLibrary(TCheckWorker& worker, const std::vector<std::string>& paths) {
    QEventLoop loop;
    QElapsedTimer clock;
    int ok = 0;
    const auto checked = QObject::connect(
        &worker, &TCheckWorker::FileChecked, &loop,
        [&](int, const TCheckResult& result) {
            ok += result.Verdict == TCheckResult::Kind::Ok ? 1 : 0;
            if (result.Verdict != TCheckResult::Kind::Ok) {
                std::fprintf(stderr, "verdict: %s\n", VerdictText(result).c_str());
            }
        },
        Qt::QueuedConnection);
    const auto finished = QObject::connect(
        &worker, &TCheckWorker::Finished, &loop, [&] { loop.quit(); }, Qt::QueuedConnection);
    clock.start();
    worker.Start(paths);
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    QObject::disconnect(checked);
    QObject::disconnect(finished);
    if (ok != static_cast<int>(paths.size())) {
        Fail("a library file did not check as OK");
    }
    return seconds;
}

// FFmpeg's decode of every file, as many at once as there are cores.
double XargsFfmpegSeconds(const QString& ffmpeg, const std::vector<std::string>& paths) {
    QByteArray names;
    for (const std::string& path : paths) {
        names += QByteArray::fromStdString(path) + '\0';
    }
    QProcess xargs;
    xargs.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    xargs.start("xargs", {"-0", "-P", QString::number(std::thread::hardware_concurrency()), "-I",
                          "{}", ffmpeg, "-nostdin", "-v", "error", "-i", "{}", "-f", "null", "-"});
    if (!xargs.waitForStarted()) {
        Fail("cannot start xargs");
    }
    xargs.write(names);
    xargs.closeWriteChannel();
    xargs.waitForFinished(-1);
    if (xargs.exitStatus() != QProcess::NormalExit || xargs.exitCode() != 0) {
        Fail("xargs ffmpeg failed");
    }
    return clock.nsecsElapsed() / 1e9;
}

// velmora-cli check over the whole list, with one check per core; every file must be OK.
double CliSeconds(const std::vector<std::string>& paths) {
    QStringList args{"check", "--quiet"};
    for (const std::string& path : paths) {
        args.append(QString::fromStdString(path));
    }
    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    cli.start(VELMORA_CLI, args);
    cli.waitForFinished(-1);
    if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) {
        Fail("velmora-cli check did not find every library file OK");
    }
    return clock.nsecsElapsed() / 1e9;
}

double FfmpegSeconds(const QString& ffmpeg, const QString& path) {
    QElapsedTimer clock;
    clock.start();
    const int result = QProcess::execute(ffmpeg, {"-v", "error", "-i", path, "-f", "null", "-"});
    if (result != 0) {
        Fail("ffmpeg failed");
    }
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 8 && std::strcmp(argv[1], "--make") == 0) {
        try {
            MakeMedia(argv[2], static_cast<MediaKind>(std::atoi(argv[3])), std::atof(argv[4]),
                      std::atoi(argv[5]), std::atoi(argv[6]), std::atol(argv[7]));
        } catch (const std::exception& error) {
            Fail(error.what());
        }
        return 0;
    }
    int sizeMb = 200;
    int libraryFiles = 0;
    bool cli = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cli") == 0) {
            cli = true;
        } else if (i + 1 < argc && std::strcmp(argv[i], "--size-mb") == 0) {
            sizeMb = std::max(1, std::atoi(argv[++i]));
        } else if (i + 1 < argc && std::strcmp(argv[i], "--library") == 0) {
            libraryFiles = std::max(1, std::atoi(argv[++i]));
        }
    }
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    LibJpeg jpeg;
    TQtPictureCheck pictures(jpeg);
    TCheckWorker worker(pictures);
    std::string libraryRatio;
    if (libraryFiles > 0) {
        const std::vector<std::string> library = MakeLibrary(work, libraryFiles);
        double bestLibrary = 1e300;
        double bestXargs = 1e300;
        double bestCli = 1e300;
        for (int round = 0; round < Rounds; ++round) {
            bestLibrary = std::min(bestLibrary, CheckLibrary(worker, library));
            if (cli) {
                bestCli = std::min(bestCli, CliSeconds(library));
            }
            if (!ffmpeg.isEmpty()) {
                bestXargs = std::min(bestXargs, XargsFfmpegSeconds(ffmpeg, library));
            }
        }
        std::printf("library of %d files, %u cores: check %.2f s (best of %d)\n", libraryFiles,
                    std::thread::hardware_concurrency(), bestLibrary, Rounds);
        char ratio[64] = "n/a";
        if (!ffmpeg.isEmpty()) {
            std::printf("xargs ffmpeg: %.2f s (best of %d)\n", bestXargs, Rounds);
            std::snprintf(ratio, sizeof ratio, "%.2f", bestXargs / bestLibrary);
        }
        libraryRatio = std::string("library_check/xargs_ffmpeg=") + ratio + " ";
        if (cli) {
            std::printf("velmora-cli check: %.2f s (best of %d)\n", bestCli, Rounds);
            if (!ffmpeg.isEmpty()) {
                std::snprintf(ratio, sizeof ratio, "%.2f", bestXargs / bestCli);
            }
            libraryRatio += std::string("cli_library_check/xargs_ffmpeg=") + ratio + " ";
        }
        for (const std::string& path : library) {
            QFile::remove(QString::fromStdString(path));
        }
    }
    const QString video = work.filePath("bench.mp4");
    MakeVideo(video, sizeMb);
    ReadThrough(video);
    std::printf("video: %.1f MB, H.264 1280x720 and AAC\n", QFileInfo(video).size() / 1048576.0);

    double bestCheck = 1e300;
    double bestFfmpeg = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        const CheckRun run = RunCheck(worker, video.toStdString());
        if (run.Result.Verdict != TCheckResult::Kind::Ok) {
            std::fprintf(stderr, "verdict: %s\n", VerdictText(run.Result).c_str());
            Fail("the video did not check as OK");
        }
        bestCheck = std::min(bestCheck, run.Seconds);
        if (!ffmpeg.isEmpty()) {
            bestFfmpeg = std::min(bestFfmpeg, FfmpegSeconds(ffmpeg, video));
        }
    }
    std::printf("check: %.2f s (best of %d)\n", bestCheck, Rounds);
    const CheckRun stopped = RunCheck(worker, video.toStdString(), 500);
    std::printf("stop_ms=%.1f\n", stopped.Seconds * 1000);

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const long peakMb = usage.ru_maxrss / 1024;
    if (ffmpeg.isEmpty()) {
        std::printf("ffmpeg: not installed\n");
        std::printf("%scheck/ffmpeg=n/a peak_rss_mb=%ld\n", libraryRatio.c_str(), peakMb);
        return 0;
    }
    std::printf("ffmpeg: %.2f s (best of %d)\n", bestFfmpeg, Rounds);
    std::printf("%scheck/ffmpeg=%.2f peak_rss_mb=%ld\n", libraryRatio.c_str(),
                bestFfmpeg / bestCheck, peakMb);
    return 0;
}
