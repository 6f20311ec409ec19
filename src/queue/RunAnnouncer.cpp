#include "queue/RunAnnouncer.h"

#include "platform/BytePaths.h"
#include "platform/DesktopBus.h"

#include <QStringList>
#include <QVariantMap>

TRunAnnouncer::TRunAnnouncer(DesktopBus& bus, std::string desktopId)
    : m_bus(bus), m_desktopId(std::move(desktopId)) {}

void TRunAnnouncer::ShowProgress(double fraction) {
    UpdateLauncher(fraction, true);
}

void TRunAnnouncer::HideProgress() {
    UpdateLauncher(0, false);
}

void TRunAnnouncer::UpdateLauncher(double fraction, bool visible) {
    const QString appUri = QString::fromStdString("application://" + m_desktopId + ".desktop");
    m_bus.EmitSignal("/org/example/Velmora/LauncherEntry", "com.canonical.Unity.LauncherEntry",
                     "Update",
                     {appUri, QVariantMap{{"progress", fraction}, {"progress-visible", visible}}});
}

void TRunAnnouncer::RunEnded(Outcome outcome, int files, const std::string& error,
                             bool windowActive) {
    if (windowActive) {
        return;
    }
    QString summary;
    QString body;
    switch (outcome) {
    case Outcome::Finished:
        summary = "Run finished";
        body = files == 1 ? QString("The file is done.")
                          : QString("All %1 files are done.").arg(files);
        break;
    case Outcome::Stopped:
        summary = "Run stopped";
        body = "The run was stopped before its end.";
        break;
    case Outcome::Failed:
        summary = "Run failed";
        body = TextOfBytes(error);
        break;
    }
    const QString id = QString::fromStdString(m_desktopId);
    m_bus.CallMethod("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                     "org.freedesktop.Notifications", "Notify",
                     {QString("Velmora"), 0u, id, summary, body, QStringList{},
                      QVariantMap{{"desktop-entry", id}}, -1});
}
