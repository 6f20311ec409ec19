#include "queue/SalvageProgress.h"

#include "queue/FixRunDisplay.h"
#include "queue/FixRunState.h"
#include "queue/StepTransfer.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds PumpInterval{10};

} // namespace

bool TSalvageProgress::Continue(const RescueAreas& areas) {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPump >= PumpInterval) {
        m_lastPump = now;
        m_display.ProcessMessages();
        if (m_untilFaces-- == 0) {
            m_untilFaces = 9;
            m_display.UpdateFacePanes();
        }
    }
    // The steps the settled bytes stand for; the steps ran ahead of the copy by up to a block.
    const std::int64_t settled =
        areas.Total(RescueStatus::Finished) + areas.Total(RescueStatus::BadSector);
    const std::int64_t step =
        std::min(m_sizeKiB, std::max(m_step, settled / TStepTransfer::StepBytes));
    m_display.SetFilePosition(step);
    m_display.SetRunPosition(m_state.DoneKiB + step);
    return m_state.FixRunning;
}
