// The main window's links and information windows: help, home page, mail, about box, thanks
// window and more-software pages.

#include "app/gui/Unit1.h"
#include "ui/ThanksFile.h"
#include "ui/gui/UnitAbout.h"
#include "ui/gui/UnitMore.h"

void TMainForm::FillAboutTexts() {
    if (m_windows.AboutForm) {
        m_windows.AboutForm->ShowProfile(m_state.EditionProfile);
    }
}

void TMainForm::ShowThankButton() {
    if (m_windows.AboutForm) {
        m_windows.AboutForm->SetThanks(
            ThanksFileName(m_state.ProgramFolder, m_state.EditionProfile.ShortName),
            m_windows.ThankForm);
    }
}

void TMainForm::CreateWebMorePage() {
    if (m_windows.MoreForm) {
        m_windows.MoreForm->CreateWebMorePage(m_state.EditionProfile.ShortName);
    }
}

void TMainForm::MenuContentClick() {
    ShellOpen(m_state.ProgramFolder + m_state.EditionProfile.HelpFile);
}

void TMainForm::Homepage1Click() {
    ShellOpen(m_state.EditionProfile.HomePage);
}

// A bare address is no link the desktop can open; as a "mailto:" address it starts a mail.
void TMainForm::EMail1Click() {
    ShellOpen("mailto:" + m_state.EditionProfile.SupportMail);
}

void TMainForm::Label2Click() {
    ShellOpen(m_state.EditionProfile.HomePage);
}

void TMainForm::More3Click() {
    if (m_windows.MoreForm) {
        m_windows.MoreForm->exec();
    }
}

void TMainForm::AboutClick() {
    if (m_windows.AboutForm) {
        m_windows.AboutForm->exec();
    }
}
