#pragma once

#include <QObject>
#include <string>
#include <vector>

class QWidget;
class TQueueList;

// Files and folders dropped on the window are queued like files from the add dialog, under
// the queue's filter (see CollectDroppedFiles). A drop during a run waits for the next run,
// as an add does: the run has counted its rows at its start.
class TQueueDrop final : public QObject {
    Q_OBJECT

public:
    // Lives as long as the window.
    TQueueDrop(QWidget& window, TQueueList& queue);

    // Queues the files and folders as a drop of them does: also what a start hands over.
    void QueuePaths(const std::vector<std::string>& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q_DISABLE_COPY_MOVE(TQueueDrop)

    TQueueList& m_queue;
};
