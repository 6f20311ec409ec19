#pragma once

#include "ui/UnitBasicMessage.h"

#include <QtGlobal>
#include <optional>
#include <string>

class DesktopBus;

// What the desktop hears of a run over the session bus: the progress on the program's launcher
// entry (com.canonical.Unity.LauncherEntry, read by KDE and several docks) and, when the run
// ends while the window is not active, a notification (org.freedesktop.Notifications) of how.
class TRunAnnouncer final {
public:
    enum class Outcome { Finished, Stopped, Failed };

    // desktopId is the desktop entry's id without ".desktop"; messages give the notice's words.
    TRunAnnouncer(DesktopBus& bus, std::string desktopId, const TMessageList& messages);
    Q_DISABLE_COPY_MOVE(TRunAnnouncer)

    // fraction from 0 to 1.
    void ShowProgress(double fraction);
    void HideProgress();
    // files: the rows the run took; error: the failure's text.
    void RunEnded(Outcome outcome, int files, const std::string& error, bool windowActive);

private:
    void UpdateLauncher(double fraction, bool visible);

    DesktopBus& m_bus;
    const std::string m_desktopId;
    const TMessageList& m_messages;
};
