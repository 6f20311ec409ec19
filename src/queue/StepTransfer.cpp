#include "queue/StepTransfer.h"

#include "platform/MediaInput.h"

void TStepTransfer::Move() {
    const std::int64_t owed = m_attempted - m_moved;
    if (m_atEnd || owed == 0) {
        return;
    }
    const std::int64_t moved = m_input.MoveTo(m_output, owed);
    m_moved += moved;
    m_atEnd = moved < owed;
}
