#pragma once

#include "queue/BarProgress.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <cstdint>

class QProgressBar;

// Feeds a run's bar: the position is kept at every step, the widget is told only when its
// percent text or its filled width would change, and then at most once a frame: QProgressBar
// repaints at once on every new value, which on a folder of small files cost far more than
// the copying did.
class TProgressFeed final {
public:
    explicit TProgressFeed(QProgressBar& bar);
    Q_DISABLE_COPY_MOVE(TProgressFeed)

    // Takes the width of the bar's filled area from its style; done when the bar is shown.
    void MeasureWidth();
    void SetMaximum(std::int64_t maximum);
    void SetPosition(std::int64_t position) {
        if (m_progress.SetPosition(position)) {
            m_stale = true;
            HandIfDue();
        }
    }
    // Hands what the widget has not been told yet, once a frame has passed since the last time.
    void HandIfDue() {
        if (m_stale && (!m_sinceHand.isValid() || m_sinceHand.hasExpired(FrameMs))) {
            Hand();
        }
    }
    // Hands it now: the run ends or waits for the user.
    void Flush() {
        if (m_stale) {
            Hand();
        }
    }
    std::int64_t Maximum() const { return m_progress.Maximum(); }
    std::int64_t Position() const { return m_progress.Position(); }

private:
    static constexpr qint64 FrameMs = 16;
    void Hand();

    QProgressBar& m_bar;
    TBarProgress m_progress;
    bool m_stale = false;
    QElapsedTimer m_sinceHand;
};
