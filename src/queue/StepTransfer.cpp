#include "queue/StepTransfer.h"

#include "platform/MediaFileError.h"
#include "platform/MediaInput.h"
#include "queue/Salvage.h"

void TStepTransfer::Move(std::int64_t count) {
    if (m_atEnd || count == 0) {
        return;
    }
    std::int64_t moved = 0;
    std::int64_t failedAt = -1;
    try {
        moved = m_input.MoveTo(m_output, count);
    } catch (const MediaReadError& error) {
        if (!m_salvage || !IsMediaError(error.SystemError())) {
            throw;
        }
        failedAt = error.Offset();
    }
    if (failedAt >= 0) {
        m_salvage->RescueFrom(failedAt);
        m_moved = m_salvage->Areas().Size();
        m_atEnd = true;
        m_salvaged = true;
        return;
    }
    m_moved += moved;
    m_atEnd = moved < count;
}
