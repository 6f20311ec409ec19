#pragma once

#include "ui/UnitBasicMessage.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class TQueueList;

// Files and folders dropped on the window are queued like files from the add dialog, under
// the queue's filter (see CollectDroppedFiles), each file once. A drop during a run waits for
// the next run, as an add does: the run has counted its rows at its start. What a drop passes
// over (files of other types, files already queued) is told, so nothing vanishes unsaid.
class TQueueDrop final : public QObject {
    Q_OBJECT

public:
    // Lives as long as the window. tell: shows what a drop passed over, in the words of
    // messages.
    TQueueDrop(QWidget& window, TQueueList& queue, const TMessageList& messages,
               std::function<void(const std::string&)> tell);

    // Queues the files and folders as a drop of them does: also what a start hands over.
    void QueuePaths(const std::vector<std::string>& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q_DISABLE_COPY_MOVE(TQueueDrop)

    TQueueList& m_queue;
    const TMessageList& m_messages;
    const std::function<void(const std::string&)> m_tell;
};
