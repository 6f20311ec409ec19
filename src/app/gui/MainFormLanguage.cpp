// The main window's language steps and menu handlers, carried out by its language switch.

#include "app/gui/Unit1.h"

#include "app/gui/LanguageSwitch.h"

// Each language step here is carried out by m_languages, the window's TLanguageSwitch.
void TMainForm::CreateMessageList() {
    m_languages->CreateMessageList();
}
void TMainForm::LocaliseForm(const std::string& language, QWidget* window) {
    m_languages->LocaliseForm(language, window);
}
void TMainForm::ApplyLanguage(const std::string& language) {
    m_languages->Apply(language);
}
void TMainForm::UncheckLanguageItems() {
    m_languages->UncheckItems();
}
void TMainForm::SetUpLanguageMenu() {
    m_languages->SetUpMenu();
}

// The five handlers pass fixed item numbers 0 to 4, matching the actions MenuLanguage0 to
// MenuLanguage4 that CreateMainMenu connects to them.
void TMainForm::MenuLanguage0Click() {
    m_languages->Click(0);
}
void TMainForm::MenuLanguage1Click() {
    m_languages->Click(1);
}
void TMainForm::MenuLanguage2Click() {
    m_languages->Click(2);
}
void TMainForm::MenuLanguage3Click() {
    m_languages->Click(3);
}
void TMainForm::MenuLanguage4Click() {
    m_languages->Click(4);
}
