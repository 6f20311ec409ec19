// The main window's side of skins: the current skin's name, the skin menu, the other-skin dialog
// with its live preview, and the skin engine's settings.

#include "app/gui/Unit1.h"

#include "platform/SkinEngine.h"
#include "ui/SkinChoice.h"
#include "ui/gui/UnitOtherSkin.h"

#include <QTimer>

void TMainForm::SetUpSkinEngine() {
    suiSkinEngine1.Configure({.DisabledTag = 9999, .SkinAllForms = true, .SkinDialogs = true});
}

std::string TMainForm::LoadSkinName() {
    return ::LoadSkinName(m_state.ProgramFolder, m_state.EditionProfile.ShortName);
}

void TMainForm::SaveSkinName() {
    ::SaveSkinName(m_state.ProgramFolder, m_state.EditionProfile.ShortName, m_state.SkinName);
}

// A name without a file keeps the skin shown last, switched on all the same.
void TMainForm::ApplySkin() {
    ArrangeControls();
    if (IsDefaultSkin(m_state.SkinName)) {
        suiSkinEngine1.SetActive(false);
        return;
    }
    suiSkinEngine1.SetSkinFile(SkinFilePath(m_state.ProgramFolder, m_state.SkinName));
    if (!suiSkinEngine1.Active()) {
        suiSkinEngine1.SetActive(true);
    }
    suiSkinEngine1.Refresh();
}

// The windows made after the main window are attached here.
void TMainForm::SkinAllForms() {
    suiSkinEngine1.Refresh();
}

void TMainForm::ChooseSkin(const char* skinName) {
    m_state.SkinName = skinName;
    ApplySkin();
}

void TMainForm::MenuDefaultClick() {
    ChooseSkin(DefaultSkinName);
}
void TMainForm::MenuLonghornClick() {
    ChooseSkin("Longhorn");
}
void TMainForm::MenuMacOSClick() {
    ChooseSkin("MacOS");
}
void TMainForm::MenuMP10Click() {
    ChooseSkin("MP10");
}
void TMainForm::MenuMSNClick() {
    ChooseSkin("MSN");
}
void TMainForm::MenuRealOneClick() {
    ChooseSkin("RealOne");
}
void TMainForm::MenuOneOrangeClick() {
    ChooseSkin("OneOrange");
}
void TMainForm::MenuSportsOrangeClick() {
    ChooseSkin("SportsOrange");
}
void TMainForm::MenuXPBlueClick() {
    ChooseSkin("XPBlue");
}
void TMainForm::MenuXPOrangeClick() {
    ChooseSkin("XPOrange");
}

// Every click in the dialog is previewed on all windows by SkinTimer; Cancel, Escape or the
// title bar put back the skin from before.
void TMainForm::MenuOtherSkinClick() {
    TFormOtherSkin* dialog = m_windows.FormOtherSkin;
    if (!dialog) {
        return;
    }
    dialog->Accepted = false;
    SkinTimer->start();
    struct StopTimer {
        QTimer* timer;
        ~StopTimer() { timer->stop(); }
    } stopTimer{SkinTimer};
    const std::string savedSkin = m_state.SkinName;
    dialog->Execute();
    if (dialog->Accepted) {
        // A row clicked just before OK, which the timer has not reached yet, is the one kept.
        if (const auto last = NextPreview(dialog->SelectedSkin, dialog->PreviewedSkin)) {
            m_state.SkinName = *last;
        }
    } else {
        m_state.SkinName = savedSkin;
    }
    ApplySkin();
}

void TMainForm::SkinTimerTimer() {
    TFormOtherSkin* dialog = m_windows.FormOtherSkin;
    if (!dialog) {
        return;
    }
    if (const auto next = NextPreview(dialog->SelectedSkin, dialog->PreviewedSkin)) {
        m_state.SkinName = *next;
        ApplySkin();
        dialog->activateWindow();
    }
}
