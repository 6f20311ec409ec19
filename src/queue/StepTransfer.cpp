#include "queue/StepTransfer.h"

#include "platform/MediaInput.h"

void TStepTransfer::Move(std::int64_t count) {
    if (m_atEnd || count == 0) {
        return;
    }
    const std::int64_t moved = m_input.MoveTo(m_output, count);
    m_moved += moved;
    m_atEnd = moved < count;
}
