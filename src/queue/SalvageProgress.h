#pragma once

#include "queue/Salvage.h"

#include <chrono>
#include <cstdint>

class FixRunDisplay;
struct TFixRunState;

// The fix run's side of a salvage: between reads it serves the window at least every 10 ms,
// so a Stop click ends the salvage before its next read, moves both bars by the bytes read or
// known bad, never below the step the salvage took over in, and turns the face panes every
// tenth time, as the steps do.
class TSalvageProgress final : public SalvageWatch {
public:
    // step: the fix run's step counter for the file.
    TSalvageProgress(FixRunDisplay& display, TFixRunState& state, std::int64_t sizeKiB,
                     const std::int64_t& step)
        : m_display(display), m_state(state), m_sizeKiB(sizeKiB), m_step(step) {}

    bool Continue(const RescueAreas& areas) override;

private:
    FixRunDisplay& m_display;
    TFixRunState& m_state;
    const std::int64_t m_sizeKiB;
    const std::int64_t& m_step;
    std::chrono::steady_clock::time_point m_lastPump{};
    int m_untilFaces = 0;
};
