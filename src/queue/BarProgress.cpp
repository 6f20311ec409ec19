#include "queue/BarProgress.h"

#include <algorithm>

namespace {

constexpr std::int64_t Unbounded = std::numeric_limits<std::int64_t>::max();

// The smallest value v with v * scale / maximum >= level.
std::int64_t FirstValueAt(std::int64_t level, std::int64_t scale, std::int64_t maximum) {
    return (level * maximum + scale - 1) / scale;
}

} // namespace

void TBarProgress::SetWidth(int pixels) {
    m_width = std::max(pixels, 0);
    m_shown = Showing();
    FindSameRange();
}

bool TBarProgress::SetMaximum(std::int64_t maximum) {
    m_maximum = std::max<std::int64_t>(maximum, 0);
    m_shift = 0;
    while ((m_maximum >> m_shift) > std::numeric_limits<int>::max()) {
        ++m_shift;
    }
    return Update();
}

int TBarProgress::WidgetMaximum() const {
    return m_maximum == 0 ? 1 : static_cast<int>(m_maximum >> m_shift);
}

int TBarProgress::WidgetValue() const {
    if (m_maximum == 0) {
        return 1;
    }
    return static_cast<int>(std::clamp<std::int64_t>(m_position, 0, m_maximum) >> m_shift);
}

// The widget's own arithmetic: the percent truncated, the filled width value * width / maximum.
TBarProgress::Shown TBarProgress::Showing() const {
    const int maximum = WidgetMaximum();
    const int value = WidgetValue();
    return {maximum, static_cast<int>(value * 100.0 / maximum),
            std::int64_t(value) * m_width / maximum};
}

bool TBarProgress::Update() {
    const Shown shown = Showing();
    const bool changed = shown.maximum != m_shown.maximum || shown.percent != m_shown.percent ||
                         shown.filled != m_shown.filled;
    m_shown = shown;
    FindSameRange();
    return changed;
}

// Both the percent and the filled width only grow with the value, so the range ends where the
// first of them reaches its next level.
void TBarProgress::FindSameRange() {
    m_sameFrom = m_position;
    const std::int64_t maximum = WidgetMaximum();
    const std::int64_t value = WidgetValue();
    if (m_maximum == 0 || value >= maximum) {
        m_sameBefore = Unbounded;
        return;
    }
    std::int64_t next = FirstValueAt(m_shown.percent + 1, 100, maximum);
    if (m_width > 0) {
        next = std::min(next, FirstValueAt(m_shown.filled + 1, m_width, maximum));
    }
    m_sameBefore = next << m_shift;
}
