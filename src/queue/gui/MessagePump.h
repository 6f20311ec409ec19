#pragma once

#include <QElapsedTimer>

// The fix run's message pump. The run asks at every 10th step, which on a fast disk is a
// hundred thousand times a second; serving pending messages costs microseconds even when there
// are none, so a request serves them only when a millisecond has passed since the last time:
// far quicker than anything the user can see or feel.
class TMessagePump final {
public:
    void Pump() {
        if (!m_sinceLast.isValid() || m_sinceLast.nsecsElapsed() >= IntervalNs) {
            Serve();
        }
    }
    // The next request serves at once: each run's first one does, however soon the last run ended.
    void Restart() { m_sinceLast.invalidate(); }

private:
    static constexpr qint64 IntervalNs = 1'000'000;
    void Serve();

    QElapsedTimer m_sinceLast;
};
