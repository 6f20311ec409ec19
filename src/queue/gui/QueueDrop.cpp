/*
 * Watches the window's drag and drop events through an event filter. A drag is accepted only when
 * it carries at least one URL that maps to a local path. A drop hands those paths to QueuePaths,
 * which queues new files under the list's filter and reports what it passed over through the tell
 * callback.
 */
#include "queue/gui/QueueDrop.h"

#include "platform/FileUrlPath.h"
#include "queue/DropText.h"
#include "queue/DroppedFiles.h"
#include "queue/gui/QueueList.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

std::vector<std::string> LocalPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        // URLs without a local path are skipped, so a drop that mixes local files with other links
        // still queues the files.
        if (std::optional<std::string> path = LocalPathOfUrl(url)) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}

} // namespace

TQueueDrop::TQueueDrop(QWidget& window, TQueueList& queue, const TMessageList& messages,
                       std::function<void(const std::string&)> tell)
    : QObject(&window), m_queue(queue), m_messages(messages), m_tell(std::move(tell)) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

void TQueueDrop::QueuePaths(const std::vector<std::string>& paths) {
    int unsupported = 0;
    const int alreadyQueued =
        m_queue.AppendNewFiles(CollectDroppedFiles(paths, m_queue.Filter, &unsupported));
    // An empty text means nothing was passed over, and then tell is not called.
    if (const std::string text = DropText(unsupported, alreadyQueued, m_messages); !text.empty()) {
        m_tell(text);
    }
}

bool TQueueDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalPaths(drag->mimeData()).empty()) {
            drag->ignore();
        } else {
            drag->acceptProposedAction();
        }
        // Returning true keeps the window itself from handling the drag event.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        QueuePaths(LocalPaths(drop->mimeData()));
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
