// The main window's part of per-file results: the summary box at the end of a run.
#include "app/gui/Unit1.h"

#include "app/RunFailuresText.h"
#include "platform/BytePaths.h"
#include "platform/gui/Dialogs.h"
#include "queue/gui/RunEndLine.h"

void TMainForm::ShowRunSummary(bool failed) {
    // A run ended by closing the window shows nothing more.
    if (m_closeAfterRun || (failed && !m_fixRun->HadLosses())) {
        return;
    }
    const std::string summary = m_fixRun->Summary(m_state.MessageList);
    if (!summary.empty()) {
        m_platform.dialogs.ShowMessage(this, TextOfBytes(summary));
    }
}

std::string TMainForm::ShowRunEnd(const std::vector<int>& rows, bool failed) {
    if (m_closeAfterRun) {
        return {};
    }
    TRunTally tally = m_queue->Tally(rows);
    tally.RunFailed = failed;
    const TOutputOptions& options = m_state.OutputOptions;
    tally.Copies = options.CreateNewOutputFile;
    if (options.CreateNewOutputFile && options.OutputDirOption == 1) {
        tally.OutputFolder = options.OutputDirectory;
    }
    const bool copiesThere = tally.Copies && !tally.OutputFolder.empty() && tally.Done > 0;
    const std::string text = RunEndText(tally, m_state.MessageList) +
                             RunFailuresText(m_fixRun->Reports(), m_state.MessageList);
    RunEndLine->Show(text, copiesThere ? tally.OutputFolder : std::string());
    return text;
}
