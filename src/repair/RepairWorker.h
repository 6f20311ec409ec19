#pragma once

#include "repair/RepairOutcome.h"

#include <QMetaType>
#include <QObject>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

class PictureCheck;

Q_DECLARE_METATYPE(TRepairOutcome)

// One file to repair, where its copy goes, and the reference recording the user chose for it
// (empty: picked from the candidates where the repair needs one).
struct TRepairJob {
    std::string Input;
    std::string Output;
    std::string Reference;
};

// Repairs a list of files one after another on a thread of its own and reports through
// signals, which reach receivers on the window's thread queued. A copy that would take the
// place of one of the listed inputs is not written. Stop ends the file being repaired at its
// next block, writing nothing for it. Needs no window.
class TRepairWorker final : public QObject {
    Q_OBJECT

public:
    explicit TRepairWorker(PictureCheck& pictures, QObject* parent = nullptr);
    // Stops a repair that is going and waits for its thread.
    ~TRepairWorker() override;
    Q_DISABLE_COPY_MOVE(TRepairWorker)

    // A start while a repair is going is ignored. candidates: the queued files a reference
    // recording may be picked from.
    void Start(std::vector<TRepairJob> jobs, std::vector<std::string> candidates = {});
    void Stop() { m_stop.store(true); }
    bool Running() const { return m_running.load(); }

signals:
    void Measured(qint64 totalBytes);
    void FileStarted(int index, qint64 size);
    void Progress(int index, qint64 done);
    void FileRepaired(int index, const TRepairOutcome& outcome);
    void Finished(bool stopped);

private:
    void Run(const std::vector<TRepairJob>& jobs, const std::vector<std::string>& candidates);

    PictureCheck& m_pictures;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
