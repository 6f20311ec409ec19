// The main window's part of per-file results: the summary box at the end of a run.
#include "app/gui/Unit1.h"

#include "platform/BytePaths.h"
#include "platform/gui/Dialogs.h"

void TMainForm::ShowRunSummary(bool failed) {
    // A run ended by closing the window shows nothing more.
    if (m_closeAfterRun || (failed && !m_fixRun->HadLosses())) {
        return;
    }
    const std::string summary = m_fixRun->Summary();
    if (!summary.empty()) {
        m_platform.dialogs.ShowMessage(this, TextOfBytes(summary));
    }
}
