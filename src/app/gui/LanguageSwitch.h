#pragma once

#include <string>

class QAction;
class QWidget;
struct TProgramState;
struct TProgramWindows;

// The language menu: the languages of the edition, applied to the main window, the about box,
// the more-software window and the thanks window, and to the message list.
class TLanguageSwitch final {
public:
    // windows are filled in after the main window is made; they are read at each switch.
    TLanguageSwitch(TProgramState& state, QWidget& mainWindow, const TProgramWindows& windows);

    void CreateMessageList();
    // Applies the language file of the language to the window and to the message list.
    void LocaliseForm(const std::string& language, QWidget* window);
    // The main window, the about box, the more-software window and the thanks window, in order.
    void Apply(const std::string& language);
    void UncheckItems();
    void SetUpMenu();
    // What language item 0 to 4 does.
    void Click(int item);

private:
    QAction* Item(int item) const;

    TProgramState& m_state;
    QWidget& m_mainWindow;
    const TProgramWindows& m_windows;
};
