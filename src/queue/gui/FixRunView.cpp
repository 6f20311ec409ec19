/*
 * Carries the fix run's display calls to the Qt widgets. It drives the panel's visibility and the
 * digit timer, two throttled progress feeds over the panel's bars, and the message pump. It also
 * drives the run watch, which receives the run's maximum and position alongside the run bar.
 * Showing the activity resets the pump and measures both bars; hiding it first flushes any values
 * the bars have not yet been told.
 */
#include "queue/gui/FixRunView.h"

#include "platform/BytePaths.h"
#include "queue/gui/ActivityPanel.h"

#include <QTimer>

TFixRunView::TFixRunView(Jpeg& jpeg, Random& random, DesktopBus& bus, const TMessageList& messages,
                         std::string programFolder, TActivityPanel& panel,
                         const std::array<QLabel*, 8>& images, QTimer& digitTimer)
    : m_panel(panel), m_digitTimer(digitTimer),
      m_activity(jpeg, random, std::move(programFolder), panel, images),
      m_fileProgress(panel.FileBar()), m_runProgress(panel.RunBar()),
      m_runWatch(panel, bus, messages) {}

void TFixRunView::ShowActivity(bool shown) {
    m_panel.setVisible(shown);
    if (shown) {
        m_pump.Restart();
        m_digitTimer.start();
        m_fileProgress.MeasureWidth();
        m_runProgress.MeasureWidth();
    } else {
        // The bars end on the last positions, not on those of a frame before.
        m_fileProgress.Flush();
        m_runProgress.Flush();
        m_digitTimer.stop();
    }
}

void TFixRunView::SetFilenameLabel(const std::string& path) {
    m_panel.SetFilename(TextOfBytes(path));
}

void TFixRunView::ShowVerifying(bool verifying) {
    m_panel.ShowVerifying(verifying);
}

void TFixRunView::SetRunMaximum(std::int64_t maximum) {
    m_runProgress.SetMaximum(maximum);
    m_runWatch.Start(maximum);
}

void TFixRunView::SetRunPosition(std::int64_t position) {
    m_runProgress.SetPosition(position);
    m_runWatch.Position(position);
}

void TFixRunView::ProcessMessages() {
    // Pending bar values are handed to the widgets before events are pumped, so the repaint the
    // pump serves can already show them.
    m_fileProgress.HandIfDue();
    m_runProgress.HandIfDue();
    m_pump.Pump();
}
