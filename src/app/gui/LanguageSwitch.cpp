/*
 * Carries out the language menu. It builds the message list, loads a language's file and applies
 * it to a window and to the shared message list, and keeps the menu's check marks in step with
 * EditionProfile.LanguageIndex. SetUpMenu runs once the profile is filled; it shows the items the
 * plan returns and clicks the starting one. Click applies the language to the main window and the
 * three windows held in TProgramWindows, and only then moves the mark.
 */
#include "app/gui/LanguageSwitch.h"

#include "app/ProgramState.h"
#include "app/gui/ProgramWindows.h"
#include "platform/BytePaths.h"
#include "ui/LanguageFile.h"
#include "ui/LanguageMenu.h"
#include "ui/gui/LocaliseWindow.h"
#include "ui/gui/UnitAbout.h"
#include "ui/gui/UnitMore.h"
#include "ui/gui/UnitThank.h"

#include <QAction>
#include <QMenu>

TLanguageSwitch::TLanguageSwitch(TProgramState& state, QWidget& mainWindow,
                                 const TProgramWindows& windows)
    : m_state(state), m_mainWindow(mainWindow), m_windows(windows) {}

// Assignment replaces the list, so any translation applied to the old one is gone.
void TLanguageSwitch::CreateMessageList() {
    m_state.MessageList = ::CreateMessageList();
}

void TLanguageSwitch::LocaliseForm(const std::string& language, QWidget* window) {
    // The file is opened anew on each call, so Apply reads it once per window.
    const TLanguageFile file(
        LanguageFileName(m_state.ProgramFolder, m_state.EditionProfile.ShortName, language));
    // A null window is skipped, but the message list is still translated.
    if (window) {
        LocaliseWindow(file, *window);
    }
    file.TranslateMessages(m_state.MessageList);
}

void TLanguageSwitch::Apply(const std::string& language) {
    LocaliseForm(language, &m_mainWindow);
    LocaliseForm(language, m_windows.AboutForm);
    LocaliseForm(language, m_windows.MoreForm);
    LocaliseForm(language, m_windows.ThankForm);
}

QAction* TLanguageSwitch::Item(int item) const {
    // Found by object name, so it must match the names CreateMainMenu gives the language items.
    return m_mainWindow.findChild<QAction*>(QString("MenuLanguage%1").arg(item));
}

void TLanguageSwitch::UncheckItems() {
    for (int item = 0; item < LanguageItemCount; ++item) {
        Item(item)->setChecked(false);
    }
}

void TLanguageSwitch::SetUpMenu() {
    const TEditionProfile& profile = m_state.EditionProfile;
    const TLanguageMenuPlan plan = PlanLanguageMenu(profile.LanguageList, profile.LanguageIndex);
    auto* menu = m_mainWindow.findChild<QMenu*>("MenuLanguage");
    // Hiding the submenu's action hides the whole language menu.
    menu->menuAction()->setVisible(plan.Shown);
    if (!plan.Shown) {
        return;
    }
    // Only the plan's items are shown; the rest stay hidden as created.
    for (std::size_t item = 0; item < plan.Items.size(); ++item) {
        QAction* action = Item(static_cast<int>(item));
        action->setText(TextOfBytes(plan.Items[item]));
        action->setVisible(true);
    }
    // A negative StartItem applies no language at setup.
    if (plan.StartItem >= 0) {
        Click(plan.StartItem);
    }
}

// The item's mark moves only once its language has been applied; Qt has already toggled the
// clicked item, so the marks are first put back as they were.
void TLanguageSwitch::Click(int item) {
    TEditionProfile& profile = m_state.EditionProfile;
    UncheckItems();
    // The index is checked before use, since it need not name an item.
    if (profile.LanguageIndex >= 0 && profile.LanguageIndex < LanguageItemCount) {
        Item(profile.LanguageIndex)->setChecked(true);
    }
    // at throws for an item past LanguageList; the marks were put back just above, so they then
    // still show the old language.
    Apply(profile.LanguageList.at(static_cast<std::size_t>(item)));
    UncheckItems();
    profile.LanguageIndex = item;
    Item(item)->setChecked(true);
}
