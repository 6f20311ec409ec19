#include "check/CheckWorker.h"

#include <QElapsedTimer>
#include <sys/stat.h>

namespace {

constexpr qint64 ProgressIntervalNs = 20'000'000;

qint64 SizeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
}

} // namespace

TCheckWorker::TCheckWorker(PictureCheck& pictures, QObject* parent)
    : QObject(parent), m_check(pictures) {}

TCheckWorker::~TCheckWorker() {
    Stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TCheckWorker::Start(std::vector<std::string> paths) {
    if (m_running.load()) {
        return;
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_stop.store(false);
    m_running.store(true);
    m_thread = std::thread([this, paths = std::move(paths)]() mutable { Run(std::move(paths)); });
}

void TCheckWorker::Run(std::vector<std::string> paths) {
    qint64 total = 0;
    for (const std::string& path : paths) {
        total += SizeOf(path);
    }
    emit Measured(total);
    for (int index = 0; index < static_cast<int>(paths.size()) && !m_stop.load(); ++index) {
        emit FileStarted(index, SizeOf(paths[index]));
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        const TCheckResult result =
            m_check.CheckFile(paths[index], m_stop, [&](std::int64_t consumed) {
                if (sinceProgress.nsecsElapsed() >= ProgressIntervalNs) {
                    sinceProgress.restart();
                    emit Progress(index, consumed);
                }
            });
        if (m_stop.load()) {
            break;
        }
        emit FileChecked(index, result);
    }
    const bool stopped = m_stop.load();
    m_running.store(false);
    emit Finished(stopped);
}
