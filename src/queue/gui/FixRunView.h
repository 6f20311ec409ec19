#pragma once

#include "queue/FixRunDisplay.h"
#include "queue/gui/ActivityDisplay.h"
#include "queue/gui/MessagePump.h"
#include "queue/gui/ProgressFeed.h"
#include "queue/gui/RunWatch.h"

#include <QtGlobal>
#include <array>
#include <string>

class DesktopBus;
class Jpeg;
class QLabel;
class QTimer;
class Random;
class TActivityPanel;

// What a window shows of a fix run: the activity panel with its two bars and file label, the
// face panes and digit line, and the message pump that keeps the window alive meanwhile.
class TFixRunView final : public FixRunDisplay {
public:
    // digitTimer is the window's timer that draws a new digit line at every tick; messages give
    // the words of the time left and of the desktop's notice.
    TFixRunView(Jpeg& jpeg, Random& random, DesktopBus& bus, const TMessageList& messages,
                std::string programFolder, TActivityPanel& panel,
                const std::array<QLabel*, 8>& images, QTimer& digitTimer);
    Q_DISABLE_COPY_MOVE(TFixRunView)

    TActivityDisplay& Activity() { return m_activity; }
    // Time left on the panel, progress and notifications on the desktop.
    TRunWatch& RunWatch() { return m_runWatch; }

    void ShowActivity(bool shown) override;
    void ShowInitialFaces() override { m_activity.ShowInitialFaces(); }
    void UpdateFacePanes() override { m_activity.UpdateFacePanes(); }
    void SetFilenameLabel(const std::string& path) override;
    void SetFileMaximum(std::int64_t maximum) override { m_fileProgress.SetMaximum(maximum); }
    void SetFilePosition(std::int64_t position) override { m_fileProgress.SetPosition(position); }
    void SetRunMaximum(std::int64_t maximum) override;
    void SetRunPosition(std::int64_t position) override;
    void ProcessMessages() override;
    void ShowVerifying(bool verifying) override;

private:
    TActivityPanel& m_panel;
    QTimer& m_digitTimer;
    TActivityDisplay m_activity;
    TProgressFeed m_fileProgress;
    TProgressFeed m_runProgress;
    TMessagePump m_pump;
    TRunWatch m_runWatch;
};
