#pragma once

#include "app/gui/ProgramWindows.h"
#include "platform/Platform.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <string>

// The program's windows, made in their fixed order, the main window first, and destroyed at
// exit in the reverse order.
class TProgram final {
public:
    TProgram(Platform& platform, const std::string& programFolder);
    ~TProgram();
    Q_DISABLE_COPY_MOVE(TProgram)

    const TProgramWindows& Windows() const { return m_windows; }
    // Shows the main window, which runs its show sequence first, then calls shown (when set)
    // and runs the message loop until the main window has closed.
    int Run(const std::function<void()>& shown = nullptr);

private:
    // Declared in the order of making, so the main window is destroyed last.
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TAboutForm> m_aboutForm;
    std::unique_ptr<TMoreForm> m_moreForm;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<TThankForm> m_thankForm;
    std::unique_ptr<TFormSplash> m_formSplash;
    std::unique_ptr<TFormOtherSkin> m_formOtherSkin;
    TProgramWindows m_windows;
};
