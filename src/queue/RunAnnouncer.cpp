/*
 * Sends a run's state over the session bus. Progress goes out as a LauncherEntry Update signal
 * keyed by the desktop entry's application URI. A run's end becomes a Notify call whose summary
 * and body are chosen by its outcome.
 */
#include "queue/RunAnnouncer.h"

#include "platform/BytePaths.h"
#include "platform/DesktopBus.h"

#include <QStringList>
#include <QVariantMap>

TRunAnnouncer::TRunAnnouncer(DesktopBus& bus, std::string desktopId, const TMessageList& messages)
    : m_bus(bus), m_desktopId(std::move(desktopId)), m_messages(messages) {}

void TRunAnnouncer::ShowProgress(double fraction) {
    UpdateLauncher(fraction, true);
}

void TRunAnnouncer::HideProgress() {
    UpdateLauncher(0, false);
}

void TRunAnnouncer::UpdateLauncher(double fraction, bool visible) {
    // The desktop id gets the ".desktop" suffix here, so callers pass it without one.
    const QString appUri = QString::fromStdString("application://" + m_desktopId + ".desktop");
    m_bus.EmitSignal("/org/example/Velmora/LauncherEntry", "com.canonical.Unity.LauncherEntry",
                     "Update",
                     {appUri, QVariantMap{{"progress", fraction}, {"progress-visible", visible}}});
}

void TRunAnnouncer::RunEnded(Outcome outcome, int files, const std::string& error,
                             bool windowActive) {
    // While the window is active, the end of a run sends nothing.
    if (windowActive) {
        return;
    }
    std::string summary;
    std::string body;
    switch (outcome) {
    case Outcome::Finished:
        summary = MessageText(m_messages, MsgNoticeFinished);
        // One file has its own message; any other count, zero included, is filled into the plural
        // one.
        body = files == 1 ? MessageText(m_messages, MsgNoticeOneFileDone)
                          : FillIn(m_messages, MsgNoticeFilesDone, {std::to_string(files)});
        break;
    case Outcome::Stopped:
        summary = MessageText(m_messages, MsgNoticeStopped);
        body = MessageText(m_messages, MsgNoticeStoppedBody);
        break;
    case Outcome::Failed:
        summary = MessageText(m_messages, MsgNoticeFailed);
        body = error;
        break;
    }
    const QString id = QString::fromStdString(m_desktopId);
    // Notify's arguments in order: app name, replaces id 0 for a new notice, icon as the desktop
    // id, summary, body, no actions, a desktop-entry hint, and timeout -1 for the server's
    // default.
    m_bus.CallMethod("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                     "org.freedesktop.Notifications", "Notify",
                     {QString("Velmora"), 0u, id, TextOfBytes(summary), TextOfBytes(body),
                      QStringList{}, QVariantMap{{"desktop-entry", id}}, -1});
}
