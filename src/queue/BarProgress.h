#pragma once

#include <cstdint>
#include <limits>

// A progress bar's maximum and position as plain 64-bit values, updated at every step, and
// what the bar widget shows of them: its percent text and its filled width in pixels. The
// setters return true only when that would change, so the widget is told only then.
// The widget's range is an int range: larger values are scaled down by a power of two, and an
// empty range shows as a full bar (the widget would animate a busy bar instead).
class TBarProgress final {
public:
    // The width of the bar's filled area when full.
    void SetWidth(int pixels);
    bool SetMaximum(std::int64_t maximum);
    // Called at every step: positions that show as the last one did cost two comparisons.
    bool SetPosition(std::int64_t position) {
        m_position = position;
        if (position >= m_sameFrom && position < m_sameBefore) {
            return false;
        }
        return Update();
    }

    std::int64_t Maximum() const { return m_maximum; }
    std::int64_t Position() const { return m_position; }
    // What to hand to the widget, whose minimum stays 0.
    int WidgetMaximum() const;
    int WidgetValue() const;

private:
    struct Shown {
        int maximum = 0;
        int percent = 0;
        std::int64_t filled = 0;
    };
    Shown Showing() const;
    bool Update();
    // The positions from the current one on that show the same.
    void FindSameRange();

    std::int64_t m_maximum = 100;
    std::int64_t m_position = 0;
    int m_shift = 0;
    int m_width = 0;
    Shown m_shown = Showing();
    std::int64_t m_sameFrom = 0;
    std::int64_t m_sameBefore = 0;
};
