// Memory and time of the content check on very large pictures: a 20000 x 20000 JPEG and PNG
// (400 million pixels each; decoded whole they would take 1.6 GB), each checked in a process
// of its own, whose peak resident size is the check's.
// Usage: picture_check_bench [--side N]   (default 20000)
// Last line: jpeg_peak_rss_mb=<n> png_peak_rss_mb=<n>

#include "PictureMaker.h"
#include "check/ContentCheck.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "picture_check_bench: %s\n", what);
    std::exit(1);
}

// The child: checks one file and prints its verdict.
int CheckOne(const char* path) {
    LibJpeg jpeg;
    TQtPictureCheck pictures(jpeg);
    TContentCheck check(pictures);
    const std::atomic<bool> stop{false};
    const TCheckResult result = check.CheckFile(path, stop, nullptr);
    std::printf("%s\n", VerdictText(result).c_str());
    return result.Verdict == TCheckResult::Kind::Ok ? 0 : 1;
}

struct Measured {
    double Seconds = 0;
    long PeakMb = 0;
};

Measured CheckInChild(const char* self, const QString& path) {
    const QByteArray file = path.toLocal8Bit();
    QElapsedTimer clock;
    clock.start();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(self, self, "--check", file.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        Fail("a picture did not check as OK");
    }
    return {clock.nsecsElapsed() / 1e9, usage.ru_maxrss / 1024};
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        QCoreApplication application(argc, argv);
        return CheckOne(argv[2]);
    }
    int side = 20000;
    if (argc == 3 && std::strcmp(argv[1], "--side") == 0) {
        side = std::max(1, std::atoi(argv[2]));
    }
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    const QString jpegPath = work.filePath("big.jpg");
    const QString pngPath = work.filePath("big.png");
    try {
        MakeJpegByRows(jpegPath.toStdString(), side, side);
        MakePng(pngPath.toStdString(), side, side);
    } catch (const std::exception& error) {
        Fail(error.what());
    }
    const char* self = "/proc/self/exe";
    const Measured jpeg = CheckInChild(self, jpegPath);
    const Measured png = CheckInChild(self, pngPath);
    std::printf("JPEG %dx%d, %.1f MB: checked in %.2f s, peak %ld MB\n", side, side,
                QFileInfo(jpegPath).size() / 1e6, jpeg.Seconds, jpeg.PeakMb);
    std::printf("PNG %dx%d, %.1f MB: checked in %.2f s, peak %ld MB\n", side, side,
                QFileInfo(pngPath).size() / 1e6, png.Seconds, png.PeakMb);
    std::printf("jpeg_peak_rss_mb=%ld png_peak_rss_mb=%ld\n", jpeg.PeakMb, png.PeakMb);
    return 0;
}
