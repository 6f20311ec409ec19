/*
 * Turns a run's progress in KiB into a time-left text on a label of the activity panel and a
 * launcher progress fraction, then reports how the run ended. Start arms it and Position updates
 * it while m_running. Ended or Dismiss disarm it, hiding the launcher progress once.
 */
#include "queue/gui/RunWatch.h"

#include "BuildConfig.h"
#include "queue/gui/ActivityPanel.h"

#include <QLabel>

TRunWatch::TRunWatch(TActivityPanel& panel, DesktopBus& bus, const TMessageList& messages)
    : TimeLeftLabel(new QLabel(&panel)), m_meter(messages), m_announcer(bus, AppId, messages) {
    // The free space right of the digit line Edit2.
    TimeLeftLabel->setObjectName("TimeLeftLabel");
    // The label has a fixed pixel place on the panel, independent of any layout.
    TimeLeftLabel->setGeometry(252, 316, 197, 17);
}

void TRunWatch::Start(std::int64_t totalKiB) {
    m_totalKiB = totalKiB;
    m_doneKiB = 0;
    m_running = true;
    m_meter.Start(totalKiB);
    m_clock.start();
    TimeLeftLabel->clear();
}

void TRunWatch::Position(std::int64_t doneKiB) {
    // The position is stored whether or not a run is active, so Ended compares the latest position
    // with the total.
    m_doneKiB = doneKiB;
    if (!m_running) {
        return;
    }
    if (const auto text = m_meter.Position(doneKiB, m_clock.elapsed())) {
        TimeLeftLabel->setText(QString::fromUtf8(*text));
        // A zero total counts as complete, which avoids a division by zero.
        m_announcer.ShowProgress(
            m_totalKiB > 0 ? static_cast<double>(doneKiB) / static_cast<double>(m_totalKiB) : 1.0);
    }
}

void TRunWatch::Ended(int files, const std::optional<std::string>& error, bool windowActive) {
    if (!m_running) {
        return;
    }
    m_running = false;
    m_announcer.HideProgress();
    using Outcome = TRunAnnouncer::Outcome;
    // Any error text wins. Otherwise reaching the total means Finished (1000 of 1000 KiB, say),
    // and 400 of 1000 KiB means Stopped.
    const Outcome outcome = error                     ? Outcome::Failed
                            : m_doneKiB >= m_totalKiB ? Outcome::Finished
                                                      : Outcome::Stopped;
    m_announcer.RunEnded(outcome, files, error.value_or(""), windowActive);
}

void TRunWatch::Dismiss() {
    if (m_running) {
        m_running = false;
        m_announcer.HideProgress();
    }
}
