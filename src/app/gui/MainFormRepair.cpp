// The main window's repair: the command on the selected rows and its summary below the list.

#include "app/gui/Unit1.h"

#include "queue/gui/RunEndLine.h"
#include "repair/gui/RepairRun.h"

#include <QAction>
#include <QShortcut>

void TMainForm::CreateRepair() {
    m_repairRun = std::make_unique<TRepairRun>(m_platform.jpeg, *m_queue, *m_checkColumn,
                                               *m_fixRunView, *Panel1, m_state.OutputOptions,
                                               m_state.MessageList);
    connect(m_repairRun.get(), &TRepairRun::Ended, this,
            [this] { RunCommand(&TMainForm::RepairEnded); });
}

// Shares the panel with the fix run and the check, so it waits for both. The rows stay where
// they are until it ends: each gets its before → after.
void TMainForm::menuRepairClick() {
    if (m_fixRun->Active() || BackgroundActive()) {
        return;
    }
    std::vector<int> rows;
    for (const TRowRun& run : m_queue->SelectedRuns()) {
        for (int row = run.First; row <= run.Last; ++row) {
            rows.push_back(row);
        }
    }
    m_repairRun->Start(std::move(rows));
    if (m_repairRun->Active()) {
        RunEndLine->Clear();
        m_checkEscape->setEnabled(true);
        DeleteFile1->setEnabled(false);
    }
}

void TMainForm::RepairEnded() {
    m_fixRunView->RunWatch().Dismiss();
    m_checkEscape->setEnabled(false);
    DeleteFile1->setEnabled(true);
    const TRepairRun::TSummary summary = m_repairRun->Summary();
    RunEndLine->Show(summary.Text, summary.Folder, summary.Detail);
}
