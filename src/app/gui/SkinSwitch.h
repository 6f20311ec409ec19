#pragma once

#include <functional>
#include <string>

class QTimer;
class SkinEngine;
class TFormOtherSkin;
struct TProgramState;

// The main window's skins: the choice kept in SkinName, read at start and saved at close, the
// skin menu and the other-skin dialog with its live preview, all applied through the engine.
class TSkinSwitch final {
public:
    // arrangeControls lays the main window out for the skin about to be applied; applied runs
    // once it is (the main window's own styles that follow the skin).
    TSkinSwitch(SkinEngine& engine, TProgramState& state, QTimer& previewTimer,
                std::function<void()> arrangeControls, std::function<void()> applied);

    void SetUpEngine();
    std::string LoadName() const;
    void SaveName() const;
    // Applies SkinName. A name without a file keeps the skin shown last, switched on all the same.
    void Apply();
    // Attaches the windows made after the main window.
    void RefreshAllWindows();
    void Choose(const char* skinName);
    // Every click in the dialog is previewed on all windows by the preview timer; Cancel, Escape
    // or the title bar put back the skin from before.
    void ChooseInDialog(TFormOtherSkin* dialog);
    void PreviewTick(TFormOtherSkin* dialog);

private:
    SkinEngine& m_engine;
    TProgramState& m_state;
    QTimer& m_previewTimer;
    const std::function<void()> m_arrangeControls;
    const std::function<void()> m_applied;
};
