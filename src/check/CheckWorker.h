#pragma once

#include "check/CheckResult.h"
#include "check/ContentCheck.h"

#include <QMetaType>
#include <QObject>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

class PictureCheck;

Q_DECLARE_METATYPE(TCheckResult)

// Checks a list of files one at a time on a thread of its own and reports through signals,
// which reach receivers on the window's thread queued. Stop ends the check at the next packet.
class TCheckWorker final : public QObject {
    Q_OBJECT

public:
    explicit TCheckWorker(PictureCheck& pictures, QObject* parent = nullptr);
    // Stops a check that is going and waits for its thread.
    ~TCheckWorker() override;
    Q_DISABLE_COPY_MOVE(TCheckWorker)

    // Starts checking the files in order; a start while a check is going is ignored.
    void Start(std::vector<std::string> paths);
    void Stop() { m_stop.store(true); }
    // From Start until the Finished signal has been sent.
    bool Running() const { return m_running.load(); }

signals:
    // The sizes of all files, taken before the first is checked; 0 for a file that is missing.
    void Measured(qint64 totalBytes);
    void FileStarted(int index, qint64 size);
    // Bytes of the file consumed so far, sent at most every 20 ms.
    void Progress(int index, qint64 consumed);
    void FileChecked(int index, const TCheckResult& result);
    void Finished(bool stopped);

private:
    void Run(std::vector<std::string> paths);

    TContentCheck m_check;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
