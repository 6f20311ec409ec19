/*
 * Queues paths handed over from another launch through RunGuarded with the platform's error
 * reporter, then brings the window to the front.
 */
#include "app/gui/Unit1.h"

#include "platform/ErrorReport.h"
#include "queue/gui/QueueDrop.h"

void TMainForm::OpenHandedFiles(const std::vector<std::string>& paths) {
    RunGuarded(m_platform.errors, [this, &paths] { m_queueDrop->QueuePaths(paths); });
    // Only a minimised window is restored, so a maximised one keeps its state.
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}
