#include "check/CheckWorker.h"

#include "check/ContentCheck.h"

#include <QElapsedTimer>
#include <algorithm>
#include <sys/stat.h>

namespace {

constexpr qint64 ProgressIntervalNs = 20'000'000;

qint64 SizeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
}

int Cores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

TCheckWorker::TCheckWorker(PictureCheck& pictures, QObject* parent, int parallel)
    : QObject(parent), m_pictures(pictures), m_parallel(parallel > 0 ? parallel : Cores()) {}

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

// Without the lock, so that a receiver connected directly may stop the check from a signal
// sent under it. A file waits only while another is being checked, which wakes it when it ends.
void TCheckWorker::Stop() {
    m_stop.store(true);
    m_changed.notify_all();
}

void TCheckWorker::Run(std::vector<std::string> paths) {
    const int count = static_cast<int>(paths.size());
    qint64 total = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_sizes.assign(paths.size(), 0);
        for (int index = 0; index < count; ++index) {
            m_sizes[index] = SizeOf(paths[index]);
            total += m_sizes[index];
        }
        m_next = 0;
        m_checking = 0;
        m_bigChecking = false;
        m_results.assign(paths.size(), std::nullopt);
        m_given.assign(paths.size(), false);
        m_nextGiven = 0;
    }
    emit Measured(total);
    const int workers = std::clamp(count, 1, m_parallel);
    std::vector<std::thread> helpers;
    for (int i = 1; i < workers; ++i) {
        helpers.emplace_back([this, &paths, workers] { Work(paths, workers); });
    }
    Work(paths, workers);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    const bool stopped = m_stop.load();
    {
        // What was checked whole before the Stop, in order past the gaps.
        const std::lock_guard lock(m_mutex);
        for (int index = m_nextGiven; index < count; ++index) {
            if (m_results[index] && !m_given[index]) {
                emit FileChecked(index, *m_results[index]);
            }
        }
    }
    m_running.store(false);
    emit Finished(stopped);
}

std::optional<int> TCheckWorker::Take(const std::vector<std::string>& paths, bool& big) {
    std::unique_lock lock(m_mutex);
    if (m_stop.load() || m_next >= static_cast<int>(paths.size())) {
        return std::nullopt;
    }
    const int index = m_next++;
    big = m_sizes[index] >= BigFileBytes;
    // A big file waits until the files before it are done, and the files after it wait for it.
    m_changed.wait(lock, [&] { return m_stop.load() || (big ? m_checking == 0 : !m_bigChecking); });
    if (m_stop.load()) {
        return std::nullopt;
    }
    ++m_checking;
    m_bigChecking = big;
    return index;
}

void TCheckWorker::Done(int index, bool big, std::optional<TCheckResult> result) {
    const std::lock_guard lock(m_mutex);
    --m_checking;
    if (big) {
        m_bigChecking = false;
    }
    m_results[index] = std::move(result);
    // Results go out in order: this one and those after it that were waiting for it.
    const int count = static_cast<int>(m_results.size());
    while (m_nextGiven < count && m_results[m_nextGiven]) {
        m_given[m_nextGiven] = true;
        emit FileChecked(m_nextGiven, *m_results[m_nextGiven]);
        ++m_nextGiven;
    }
    m_changed.notify_all();
}

void TCheckWorker::Work(const std::vector<std::string>& paths, int workers) {
    TContentCheck check(m_pictures);
    bool big = false;
    while (const std::optional<int> taken = Take(paths, big)) {
        const int index = *taken;
        emit FileStarted(index, m_sizes[index]);
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        // Alone, a file's decoders take the cores; beside others, one thread each.
        const int threads = big || workers == 1 ? 0 : 1;
        TCheckResult result = check.CheckFile(
            paths[index], m_stop,
            [&](std::int64_t consumed) {
                if (sinceProgress.nsecsElapsed() >= ProgressIntervalNs) {
                    sinceProgress.restart();
                    emit Progress(index, consumed);
                }
            },
            threads);
        Done(index, big,
             m_stop.load() ? std::nullopt : std::optional<TCheckResult>(std::move(result)));
    }
}
