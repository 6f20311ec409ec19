/*
 * Keeps the main window's skin in step with SkinName in the program state: it loads and saves that
 * name, applies it through the skin engine and previews choices from the other-skin dialog. Every
 * change goes through Apply. Apply lays the controls out first, then either switches the engine
 * off for the default skin or sets the skin file and refreshes. Last of all it runs the applied
 * callback.
 */
#include "app/gui/SkinSwitch.h"

#include "app/ProgramState.h"
#include "platform/SkinEngine.h"
#include "ui/SkinChoice.h"
#include "ui/gui/UnitOtherSkin.h"

#include <QTimer>

TSkinSwitch::TSkinSwitch(SkinEngine& engine, TProgramState& state, QTimer& previewTimer,
                         std::function<void()> arrangeControls, std::function<void()> applied)
    : m_engine(engine), m_state(state), m_previewTimer(previewTimer),
      m_arrangeControls(std::move(arrangeControls)), m_applied(std::move(applied)) {}

void TSkinSwitch::SetUpEngine() {
    m_engine.Configure({.DisabledTag = 9999, .SkinAllForms = true, .SkinDialogs = true});
}

std::string TSkinSwitch::LoadName() const {
    return LoadSkinName(m_state.ProgramFolder, m_state.EditionProfile.ShortName);
}

void TSkinSwitch::SaveName() const {
    SaveSkinName(m_state.ProgramFolder, m_state.EditionProfile.ShortName, m_state.SkinName);
}

void TSkinSwitch::Apply() {
    m_arrangeControls();
    if (IsDefaultSkin(m_state.SkinName)) {
        m_engine.SetActive(false);
    } else {
        m_engine.SetSkinFile(SkinFilePath(m_state.ProgramFolder, m_state.SkinName));
        // SetActive is called only when the engine is off; Refresh then redraws with the new file
        // either way.
        if (!m_engine.Active()) {
            m_engine.SetActive(true);
        }
        m_engine.Refresh();
    }
    m_applied();
}

void TSkinSwitch::RefreshAllWindows() {
    m_engine.Refresh();
}

void TSkinSwitch::Choose(const char* skinName) {
    m_state.SkinName = skinName;
    Apply();
}

void TSkinSwitch::ChooseInDialog(TFormOtherSkin* dialog) {
    if (!dialog) {
        return;
    }
    dialog->Accepted = false;
    m_previewTimer.start();
    // Stops the preview timer on every way out of this method, including an exception from
    // Execute, so no tick applies a skin after the dialog has closed.
    struct StopTimer {
        QTimer& timer;
        ~StopTimer() { timer.stop(); }
    } stopTimer{m_previewTimer};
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
    Apply();
}

void TSkinSwitch::PreviewTick(TFormOtherSkin* dialog) {
    if (!dialog) {
        return;
    }
    if (const auto next = NextPreview(dialog->SelectedSkin, dialog->PreviewedSkin)) {
        m_state.SkinName = *next;
        Apply();
        dialog->activateWindow();
    }
}
