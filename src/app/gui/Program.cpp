#include "app/gui/Program.h"

#include "app/gui/Unit1.h"
#include "app/gui/UnitSplash.h"
#include "settings/gui/Unit2.h"
#include "ui/gui/UnitAbout.h"
#include "ui/gui/UnitMore.h"
#include "ui/gui/UnitOtherSkin.h"
#include "ui/gui/UnitThank.h"
#include "widgets/ReadableColours.h"

#include <QApplication>
#include <QFont>
#include <QStyle>

TProgram::TProgram(Platform& platform, const std::string& programFolder) {
    // The windows ask for SimSun; these faces give the same look where it is missing.
    QFont::insertSubstitutions(
        "宋体", {"SimSun", "AR PL UMing CN", "WenQuanYi Micro Hei", "Noto Sans CJK SC"});
    // The standard look, and what a skin leaves to it, with every text readable: the style's
    // own disabled grey and selection blue are too faint.
    QApplication::setPalette(ReadablePalette(QApplication::style()->standardPalette()));
    m_mainForm = std::make_unique<TMainForm>(platform, programFolder);
    const TMessageList& messages = m_mainForm->State().MessageList;
    m_aboutForm = std::make_unique<TAboutForm>(platform, programFolder, messages);
    m_moreForm = std::make_unique<TMoreForm>(platform, programFolder, messages);
    // Centred on the main window and kept above it. Destroyed before it (declared later), so the
    // main window never deletes it as a child.
    m_form2 = std::make_unique<TForm2>(platform, programFolder, m_mainForm.get());
    m_thankForm = std::make_unique<TThankForm>(platform, programFolder);
    m_formSplash = std::make_unique<TFormSplash>(platform, programFolder);
    m_formOtherSkin = std::make_unique<TFormOtherSkin>(platform, programFolder, messages);
    m_windows = {m_mainForm.get(),  m_aboutForm.get(),  m_moreForm.get(),     m_form2.get(),
                 m_thankForm.get(), m_formSplash.get(), m_formOtherSkin.get()};
    m_mainForm->SetWindows(m_windows);
}

TProgram::~TProgram() = default;

int TProgram::Run(const std::function<void()>& shown) {
    m_mainForm->show();
    if (shown) {
        shown();
    }
    return QApplication::exec();
}
