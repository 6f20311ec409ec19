// The main window's repair: the command on the selected rows, the reference recording a row is
// rebuilt from, and the repair's summary below the list.

#include "app/gui/Unit1.h"

#include "platform/BytePaths.h"
#include "platform/gui/Dialogs.h"
#include "queue/gui/RunEndLine.h"
#include "repair/gui/RepairRun.h"

#include <QAction>
#include <QShortcut>
#include <QTreeView>

namespace {

// The recordings a camera or phone writes whose index a reference can rebuild.
constexpr char ReferencePatterns[] = "*.mp4;*.MP4;*.mov;*.MOV;*.m4v;*.M4V;*.3gp;*.3GP";

} // namespace

void TMainForm::CreateRepair() {
    m_repairRun =
        std::make_unique<TRepairRun>(m_platform.jpeg, *m_queue, *m_checkColumn, *m_fixRunView,
                                     *Panel1, m_state.OutputOptions, m_state.MessageList);
    connect(m_repairRun.get(), &TRepairRun::Ended, this,
            [this] { RunCommand(&TMainForm::RepairEnded); });
}

// A right click on a row offers what a damaged row is repaired with.
void TMainForm::CreateRowMenu() {
    Lv->setContextMenuPolicy(Qt::ActionsContextMenu);
    Lv->addAction(findChild<QAction*>("menuRepair"));
    Lv->addAction(findChild<QAction*>("menuChooseReference"));
}

std::vector<int> TMainForm::SelectedRows() const {
    std::vector<int> rows;
    for (const TRowRun& run : m_queue->SelectedRuns()) {
        for (int row = run.First; row <= run.Last; ++row) {
            rows.push_back(row);
        }
    }
    return rows;
}

void TMainForm::menuRepairClick() {
    StartRepair(SelectedRows());
}

// The chosen recording serves the selected rows from now on, and their repair starts with it.
void TMainForm::menuChooseReferenceClick() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || m_fixRun->Active() || BackgroundActive()) {
        return;
    }
    const QString filter =
        TextOfBytes(m_state.MessageList[MsgReferenceFilter]) + "|" + ReferencePatterns;
    const std::optional<std::vector<std::string>> chosen =
        m_platform.dialogs.OpenFiles(this, filter);
    if (!chosen || chosen->empty()) {
        return;
    }
    m_repairRun->ChooseReference(rows, chosen->front());
    StartRepair(rows);
}

// Shares the panel with the fix run and the check, so it waits for both. The rows stay where
// they are until it ends: each gets its before → after.
void TMainForm::StartRepair(std::vector<int> rows) {
    if (m_fixRun->Active() || BackgroundActive()) {
        return;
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
