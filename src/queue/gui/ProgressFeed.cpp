/*
 * Couples a TBarProgress to a QProgressBar. The widget receives the widget-scaled range and value
 * only when Hand runs, and Hand clears the stale flag and restarts the frame clock.
 */
#include "queue/gui/ProgressFeed.h"

#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionProgressBar>

TProgressFeed::TProgressFeed(QProgressBar& bar) : m_bar(bar) {
    m_bar.setRange(0, m_progress.WidgetMaximum());
    m_bar.setValue(m_progress.WidgetValue());
}

void TProgressFeed::MeasureWidth() {
    QStyleOptionProgressBar option;
    option.initFrom(&m_bar);
    option.minimum = m_bar.minimum();
    option.maximum = m_bar.maximum();
    option.progress = m_bar.value();
    option.textVisible = m_bar.isTextVisible();
    option.textAlignment = m_bar.alignment();
    option.state |= QStyle::State_Horizontal;
    const QRect contents =
        m_bar.style()->subElementRect(QStyle::SE_ProgressBarContents, &option, &m_bar);
    // Falls back to the whole widget width when the style returns an invalid contents rectangle.
    m_progress.SetWidth(contents.isValid() ? contents.width() : m_bar.width());
}

void TProgressFeed::SetMaximum(std::int64_t maximum) {
    if (m_progress.SetMaximum(maximum)) {
        m_stale = true;
        HandIfDue();
    }
}

void TProgressFeed::Hand() {
    // setRange is skipped when the range is unchanged, so most hands only set the value.
    if (m_bar.maximum() != m_progress.WidgetMaximum()) {
        m_bar.setRange(0, m_progress.WidgetMaximum());
    }
    m_bar.setValue(m_progress.WidgetValue());
    m_stale = false;
    m_sinceHand.start();
}
