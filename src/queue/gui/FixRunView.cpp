#include "queue/gui/FixRunView.h"

#include "queue/gui/ActivityPanel.h"

#include <QLabel>
#include <QTimer>

TFixRunView::TFixRunView(Jpeg& jpeg, Random& random, DesktopBus& bus, std::string programFolder,
                         TActivityPanel& panel, const std::array<QLabel*, 8>& images,
                         QTimer& digitTimer)
    : m_panel(panel), m_digitTimer(digitTimer),
      m_activity(jpeg, random, std::move(programFolder), panel, images),
      m_fileProgress(*panel.ProgressBar1), m_runProgress(*panel.ProgressBar2),
      m_runWatch(panel, bus) {}

void TFixRunView::ShowActivity(bool shown) {
    m_panel.setVisible(shown);
    if (shown) {
        m_digitTimer.start();
        m_fileProgress.MeasureWidth();
        m_runProgress.MeasureWidth();
    } else {
        m_digitTimer.stop();
    }
}

void TFixRunView::SetFilenameLabel(const std::string& path) {
    m_panel.FilenameLabel->setText(QString::fromLocal8Bit(path));
    m_panel.FilenameLabel->adjustSize();
}

void TFixRunView::ShowVerifying(bool verifying) {
    m_panel.VerifyLabel->setVisible(verifying);
}

void TFixRunView::SetRunMaximum(std::int64_t maximum) {
    m_runProgress.SetMaximum(maximum);
    m_runWatch.Start(maximum);
}

void TFixRunView::SetRunPosition(std::int64_t position) {
    m_runProgress.SetPosition(position);
    m_runWatch.Position(position);
}
