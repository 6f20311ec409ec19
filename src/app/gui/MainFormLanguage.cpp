// The language menu: the languages of the edition, applied to the main window, the about box,
// the more-software window and the thanks window, and to the message list.

#include "app/gui/Unit1.h"
#include "platform/BytePaths.h"
#include "ui/LanguageFile.h"
#include "ui/LanguageMenu.h"
#include "ui/gui/LocaliseWindow.h"
#include "ui/gui/UnitAbout.h"
#include "ui/gui/UnitMore.h"
#include "ui/gui/UnitThank.h"

#include <QAction>
#include <QMenu>

void TMainForm::CreateMessageList() {
    m_state.MessageList = ::CreateMessageList();
}

void TMainForm::LocaliseForm(const std::string& language, QWidget* window) {
    const TLanguageFile file(
        LanguageFileName(m_state.ProgramFolder, m_state.EditionProfile.ShortName, language));
    if (window) {
        LocaliseWindow(file, *window);
    }
    file.TranslateMessages(m_state.MessageList);
}

void TMainForm::ApplyLanguage(const std::string& language) {
    LocaliseForm(language, this);
    LocaliseForm(language, m_windows.AboutForm);
    LocaliseForm(language, m_windows.MoreForm);
    LocaliseForm(language, m_windows.ThankForm);
}

QAction* TMainForm::LanguageItem(int item) const {
    return findChild<QAction*>(QString("MenuLanguage%1").arg(item));
}

void TMainForm::UncheckLanguageItems() {
    for (int item = 0; item < LanguageItemCount; ++item) {
        LanguageItem(item)->setChecked(false);
    }
}

void TMainForm::SetUpLanguageMenu() {
    const TEditionProfile& profile = m_state.EditionProfile;
    const TLanguageMenuPlan plan = PlanLanguageMenu(profile.LanguageList, profile.LanguageIndex);
    QMenu* MenuLanguage = findChild<QMenu*>("MenuLanguage");
    MenuLanguage->menuAction()->setVisible(plan.Shown);
    if (!plan.Shown) {
        return;
    }
    for (std::size_t item = 0; item < plan.Items.size(); ++item) {
        QAction* action = LanguageItem(static_cast<int>(item));
        action->setText(TextOfBytes(plan.Items[item]));
        action->setVisible(true);
    }
    if (plan.StartItem >= 0) {
        MenuLanguageClick(plan.StartItem);
    }
}

// The item's mark moves only once its language has been applied; Qt has already toggled the
// clicked item, so the marks are first put back as they were.
void TMainForm::MenuLanguageClick(int item) {
    TEditionProfile& profile = m_state.EditionProfile;
    UncheckLanguageItems();
    if (profile.LanguageIndex >= 0 && profile.LanguageIndex < LanguageItemCount) {
        LanguageItem(profile.LanguageIndex)->setChecked(true);
    }
    ApplyLanguage(profile.LanguageList.at(static_cast<std::size_t>(item)));
    UncheckLanguageItems();
    profile.LanguageIndex = item;
    LanguageItem(item)->setChecked(true);
}

void TMainForm::MenuLanguage0Click() {
    MenuLanguageClick(0);
}

void TMainForm::MenuLanguage1Click() {
    MenuLanguageClick(1);
}

void TMainForm::MenuLanguage2Click() {
    MenuLanguageClick(2);
}

void TMainForm::MenuLanguage3Click() {
    MenuLanguageClick(3);
}

void TMainForm::MenuLanguage4Click() {
    MenuLanguageClick(4);
}
