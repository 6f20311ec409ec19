#pragma once

#include "check/CheckResult.h"

#include <QMetaType>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class PictureCheck;

Q_DECLARE_METATYPE(TCheckResult)

// Checks a list of files, several at once up to the number of cores, and reports through
// signals, which reach receivers on the window's thread queued. Files are started in the
// list's order and their results given in that order too, each with its index. Each check
// decodes on one thread, so that the files together use the cores; a big file (a video, most
// likely) is checked alone, with its decoders' own threads. Stop ends every check at its next
// packet. Needs no window: a program without one runs it as the window does.
class TCheckWorker final : public QObject {
    Q_OBJECT

public:
    // A file of this size or more is checked alone.
    static constexpr std::int64_t BigFileBytes = 64 * 1024 * 1024;

    // parallel: the most files checked at once, 0 for one per core.
    explicit TCheckWorker(PictureCheck& pictures, QObject* parent = nullptr, int parallel = 0);
    // Stops a check that is going and waits for its threads.
    ~TCheckWorker() override;
    Q_DISABLE_COPY_MOVE(TCheckWorker)

    // Starts checking the files; a start while a check is going is ignored.
    void Start(std::vector<std::string> paths);
    void Stop();
    // From Start until the Finished signal has been sent.
    bool Running() const { return m_running.load(); }

signals:
    // The sizes of all files, taken before the first is checked; 0 for a file that is missing.
    void Measured(qint64 totalBytes);
    void FileStarted(int index, qint64 size);
    // Bytes of the file consumed so far, sent at most every 20 ms for each file.
    void Progress(int index, qint64 consumed);
    // In the order of the indexes; after a Stop, the results of the files that were checked
    // whole, still in order, with gaps where a file was not.
    void FileChecked(int index, const TCheckResult& result);
    void Finished(bool stopped);

private:
    void Run(std::vector<std::string> paths);
    void Work(const std::vector<std::string>& paths, int workers);
    // The next file to check, once the rules for big files let it start; none when all have
    // been taken or the check is stopped.
    std::optional<int> Take(const std::vector<std::string>& paths, bool& big);
    void Done(int index, bool big, std::optional<TCheckResult> result);

    PictureCheck& m_pictures;
    const int m_parallel;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;

    // The files of the check going on, guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::int64_t> m_sizes;
    int m_next = 0;
    int m_checking = 0;
    bool m_bigChecking = false;
    std::vector<std::optional<TCheckResult>> m_results;
    std::vector<bool> m_given;
    int m_nextGiven = 0;
};
