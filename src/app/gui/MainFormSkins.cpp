// The main window's skin steps and menu handlers, carried out by its skin switch.

#include "app/gui/Unit1.h"

#include "app/gui/SkinSwitch.h"
#include "ui/SkinChoice.h"

// Each skin step and skin menu item of the main window hands its work to the skin switch, which
// keeps the chosen name in the program state. A fixed menu item passes its one name to Choose,
// which applies it at once. The other-skin item runs the dialog, and SkinTimer ticks preview the
// dialog's selection while it is open.
void TMainForm::SetUpSkinEngine() {
    m_skins->SetUpEngine();
}
std::string TMainForm::LoadSkinName() {
    return m_skins->LoadName();
}
void TMainForm::SaveSkinName() {
    m_skins->SaveName();
}
void TMainForm::ApplySkin() {
    m_skins->Apply();
}
void TMainForm::SkinAllForms() {
    m_skins->RefreshAllWindows();
}

void TMainForm::MenuDefaultClick() {
    m_skins->Choose(DefaultSkinName);
}
void TMainForm::MenuLonghornClick() {
    m_skins->Choose("Longhorn");
}
void TMainForm::MenuMacOSClick() {
    m_skins->Choose("MacOS");
}
void TMainForm::MenuMP10Click() {
    m_skins->Choose("MP10");
}
void TMainForm::MenuMSNClick() {
    m_skins->Choose("MSN");
}
void TMainForm::MenuRealOneClick() {
    m_skins->Choose("RealOne");
}
void TMainForm::MenuOneOrangeClick() {
    m_skins->Choose("OneOrange");
}
void TMainForm::MenuSportsOrangeClick() {
    m_skins->Choose("SportsOrange");
}
void TMainForm::MenuXPBlueClick() {
    m_skins->Choose("XPBlue");
}
void TMainForm::MenuXPOrangeClick() {
    m_skins->Choose("XPOrange");
}
void TMainForm::MenuOtherSkinClick() {
    m_skins->ChooseInDialog(m_windows.FormOtherSkin);
}
// Ticks only while ChooseInDialog has the dialog open: it starts SkinTimer before Execute and
// stops it on the way out.
void TMainForm::SkinTimerTimer() {
    m_skins->PreviewTick(m_windows.FormOtherSkin);
}
