// The main window's content check: the command, its column and its report.

#include "app/gui/Unit1.h"

#include "check/gui/CheckColumn.h"
#include "check/gui/CheckRun.h"
#include "check/gui/ReportSaving.h"
#include "queue/gui/ActivityPanel.h"
#include "repair/gui/RepairRun.h"

#include <QAction>
#include <QShortcut>

void TMainForm::CreateCheck() {
    // The fix run and the check address rows by their place: no sort while either goes.
    m_queue->SetRowsInUse([this] { return m_fixRun->Active() || BackgroundActive(); });
    m_checkColumn = std::make_unique<TCheckColumn>(*Lv, m_queue->Model(), m_state.MessageList);
    m_checkRun = std::make_unique<TCheckRun>(m_platform.jpeg, *m_queue, *m_checkColumn,
                                             *m_fixRunView, *Panel1, m_state.MessageList);
    connect(m_checkRun.get(), &TCheckRun::Ended, this,
            [this] { RunCommand(&TMainForm::CheckEnded); });
    // Escape stops a check or a repair as the Stop button does. It is on only while one goes, so it
    // never takes Escape from the other windows.
    m_checkEscape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_checkEscape->setEnabled(false);
    connect(m_checkEscape, &QShortcut::activated, this, [this] {
        m_checkRun->Stop();
        m_repairRun->Stop();
    });
}

bool TMainForm::BackgroundActive() const {
    return m_checkRun->Active() || m_repairRun->Active();
}

// A check and a fix run share the panel, so one waits for the other. No row may vanish under
// the check, which writes each verdict into its row.
void TMainForm::menuCheckClick() {
    if (m_fixRun->Active() || BackgroundActive()) {
        return;
    }
    m_checkRun->Start();
    if (BackgroundActive()) {
        m_checkEscape->setEnabled(true);
        DeleteFile1->setEnabled(false);
        menuSaveReport->setEnabled(false);
    }
}

void TMainForm::CheckEnded() {
    // The check shares the fix run's panel and its progress on the desktop's launcher.
    m_fixRunView->RunWatch().Dismiss();
    m_checkEscape->setEnabled(false);
    DeleteFile1->setEnabled(true);
    menuSaveReport->setEnabled(!m_checkRun->Report().empty());
}

void TMainForm::menuSaveReportClick() {
    if (!menuSaveReport->isEnabled()) {
        return;
    }
    SaveReportAsked(m_platform.dialogs, this, m_checkRun->Report(), m_state.MessageList);
}
