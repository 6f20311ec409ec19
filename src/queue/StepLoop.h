#pragma once

#include "queue/FixRunDisplay.h"
#include "queue/FixRunState.h"

#include <QtGlobal>
#include <cstdint>

// The fix run's cadence over one file's steps, for the copy and for the read-back alike: the
// message pump before every 10th step, the bars after every step, the face panes after every
// 100th. Count-downs instead of step % 10 and step % 100: the loop runs a million times per GiB.
class TStepLoop final {
public:
    enum class Bars { File, FileAndRun };

    TStepLoop(FixRunDisplay& display, const TFixRunState& state, Bars bars)
        : m_display(display), m_state(state), m_bars(bars) {}
    Q_DISABLE_COPY_MOVE(TStepLoop)

    // Takes the steps from step to last through body(step), which may move step on (a salvage
    // that read the rest of the file). step is the caller's, so a salvage can follow it. False
    // when Stop ended the loop first.
    template <typename Body> bool Run(std::int64_t& step, std::int64_t last, Body&& body) {
        for (; step <= last; ++step) {
            if (!m_state.FixRunning) {
                return false;
            }
            if (m_untilPump-- == 0) {
                m_untilPump = 9;
                m_display.ProcessMessages();
            }
            body(step);
            ShowStep(step);
        }
        return true;
    }

private:
    void ShowStep(std::int64_t step) {
        m_display.SetFilePosition(step);
        if (m_bars == Bars::FileAndRun) {
            m_display.SetRunPosition(m_state.DoneKiB + step);
        }
        if (m_untilFaces-- == 0) {
            m_untilFaces = 99;
            m_display.UpdateFacePanes();
        }
    }

    FixRunDisplay& m_display;
    const TFixRunState& m_state;
    const Bars m_bars;
    int m_untilPump = 0;
    int m_untilFaces = 0;
};
