#include "queue/BarProgress.h"

#include <algorithm>
#include <limits>

void TBarProgress::SetWidth(int pixels) {
    m_width = std::max(pixels, 0);
    m_shown = Showing();
}

bool TBarProgress::SetMaximum(std::int64_t maximum) {
    m_maximum = std::max<std::int64_t>(maximum, 0);
    m_shift = 0;
    while ((m_maximum >> m_shift) > std::numeric_limits<int>::max()) {
        ++m_shift;
    }
    return Update();
}

bool TBarProgress::SetPosition(std::int64_t position) {
    m_position = position;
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
    return changed;
}
