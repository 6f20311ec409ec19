#include "app/gui/Unit1.h"

#include "app/EditionCodes.h"
#include "platform/ErrorReport.h"
#include "settings/gui/Unit2.h"
#include "ui/EditionRows.h"

// An Initialize.ini that cannot be read is reported and row 0 is used: the rest of the program
// relies on a complete profile.
int TMainForm::GetEditionIndex() {
    int editionIndex = 0;
    RunGuarded(m_platform.errors, [&] { editionIndex = ::GetEditionIndex(m_state.ProgramFolder); });
    return editionIndex;
}

// A version file that cannot be read is reported and the default version is shown.
void TMainForm::ApplyEditionProfile() {
    ::ApplyEditionProfile(
        m_state.EditionProfile, m_state.EditionIndex, [this](const std::string& shortName) {
            std::string versionText = "1.0";
            RunGuarded(m_platform.errors,
                       [&] { versionText = ReadVersionText(m_state.ProgramFolder, shortName); });
            return versionText;
        });
}

void TMainForm::ApplyProfile3() {
    m_queue->Filter = QString::fromUtf8(Profile3MediaFilter);
    if (m_windows.Form2) {
        m_windows.Form2->HidePicturePage();
    }
}
