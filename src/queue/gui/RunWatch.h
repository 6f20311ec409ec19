#pragma once

#include "queue/RunAnnouncer.h"
#include "queue/TimeLeft.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <string>

class DesktopBus;
class QLabel;
class TActivityPanel;

// What a run shows beyond its bars: the throughput and time left on the activity panel, right
// of the digit line, and the progress on the desktop's launcher entry, both at most twice a
// second; at the end, the desktop notification when the window is not active.
class TRunWatch final {
public:
    // messages: the words of the time left and of the notice.
    TRunWatch(TActivityPanel& panel, DesktopBus& bus, const TMessageList& messages);
    Q_DISABLE_COPY_MOVE(TRunWatch)

    // The run's total is known: it starts now.
    void Start(std::int64_t totalKiB);
    void Position(std::int64_t doneKiB);
    // The run has returned; error is the text of a failure. Nothing happens for a run that
    // never started (an empty queue).
    void Ended(int files, const std::optional<std::string>& error, bool windowActive);
    // A content check has ended: the launcher's progress goes, with no notice of a run.
    void Dismiss();

    QLabel* const TimeLeftLabel;

private:
    TTimeLeftMeter m_meter;
    TRunAnnouncer m_announcer;
    QElapsedTimer m_clock;
    std::int64_t m_totalKiB = 0;
    std::int64_t m_doneKiB = 0;
    bool m_running = false;
};
