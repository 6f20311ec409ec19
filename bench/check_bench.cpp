// Speed and memory of the content check on one video in the page cache, against FFmpeg's own
// command-line decode of the same file when the ffmpeg program is installed; and how long a
// Stop takes to end a check.
// Usage: check_bench [--size-mb N]   (default 200)
// Last line: check/ffmpeg=<ratio> peak_rss_mb=<n>   (ratio "n/a" without ffmpeg; above 1 the
// check is faster)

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
void MakeVideo(const QString& path, int sizeMb) {
    const double seconds = sizeMb * 8.0 * 1024 * 1024 / (VideoBitrate + AudioBitrate);
    const int result = QProcess::execute(QCoreApplication::applicationFilePath(),
                                         {"--make", path, QString::number(seconds)});
    if (result != 0) {
        Fail("making the video failed");
    }
}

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
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) {
        try {
            MakeMedia(argv[2], MediaKind::Mp4H264Aac, std::atof(argv[3]), 1280, 720, VideoBitrate);
        } catch (const std::exception& error) {
            Fail(error.what());
        }
        return 0;
    }
    int sizeMb = 200;
    if (argc == 3 && std::strcmp(argv[1], "--size-mb") == 0) {
        sizeMb = std::max(1, std::atoi(argv[2]));
    }
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    const QString video = work.filePath("bench.mp4");
    MakeVideo(video, sizeMb);
    ReadThrough(video);
    std::printf("video: %.1f MB, H.264 1280x720 and AAC\n", QFileInfo(video).size() / 1048576.0);

    LibJpeg jpeg;
    TQtPictureCheck pictures(jpeg);
    TCheckWorker worker(pictures);
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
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
        std::printf("check/ffmpeg=n/a peak_rss_mb=%ld\n", peakMb);
        return 0;
    }
    std::printf("ffmpeg: %.2f s (best of %d)\n", bestFfmpeg, Rounds);
    std::printf("check/ffmpeg=%.2f peak_rss_mb=%ld\n", bestFfmpeg / bestCheck, peakMb);
    return 0;
}
