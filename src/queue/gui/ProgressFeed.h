#pragma once

#include "queue/BarProgress.h"

#include <QtGlobal>
#include <cstdint>

class QProgressBar;

// Feeds a run's bar: the position is kept at every step, the widget is told only when its
// percent text or its filled width would change (each change costs a repaint).
class TProgressFeed final {
public:
    explicit TProgressFeed(QProgressBar& bar);
    Q_DISABLE_COPY_MOVE(TProgressFeed)

    // Takes the width of the bar's filled area from its style; done when the bar is shown.
    void MeasureWidth();
    void SetMaximum(std::int64_t maximum);
    void SetPosition(std::int64_t position) {
        if (m_progress.SetPosition(position)) {
            Hand();
        }
    }
    std::int64_t Maximum() const { return m_progress.Maximum(); }
    std::int64_t Position() const { return m_progress.Position(); }

private:
    void Hand();

    QProgressBar& m_bar;
    TBarProgress m_progress;
};
