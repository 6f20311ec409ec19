#include "app/gui/Unit1.h"

#include "app/ProgramMarker.h"
#include "app/gui/UnitSplash.h"
#include "platform/BytePaths.h"

#include <QCoreApplication>
#include <QFileInfo>

// The executable as it lies in the program folder.
void TMainForm::WriteProgramMarker() {
    const std::string executable =
        m_state.ProgramFolder +
        BytesOfText(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    m_state.IsFirstRun =
        ::WriteProgramMarker(m_platform.registry, m_state.EditionProfile.ShortName, executable);
}

// Without its picture the start goes on without a splash and without an error.
void TMainForm::ShowSplash() {
    TFormSplash* splash = m_windows.FormSplash;
    if (splash && splash->LoadSplashPicture(m_state.EditionProfile.ShortName)) {
        splash->ShowSplash();
    }
}
