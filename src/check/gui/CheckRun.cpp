/*
 * Runs one content check over the queue's rows. Start takes each row's full path, shows and clears
 * the check column, and hands the paths to the worker. The worker's signals arrive queued on this
 * object's thread: each FileChecked sets a row's verdict and keeps the result under the same
 * index, and Finished records whether the run was stopped, restores the panel and widens the
 * column. m_active blocks a second Start until Finished, and Report reads the paths and results
 * kept from the last run.
 */
#include "check/gui/CheckRun.h"

#include "check/gui/CheckColumn.h"
#include "queue/FixRunRows.h"
#include "queue/gui/ActivityPanel.h"

TCheckRun::TCheckRun(Jpeg& jpeg, FixRunRows& rows, TCheckColumn& column, FixRunDisplay& display,
                     TActivityPanel& panel, const TMessageList& messages, QObject* parent)
    : QObject(parent), m_rows(rows), m_column(column), m_panel(panel), m_messages(messages),
      m_progress(display), m_pictures(jpeg), m_worker(m_pictures) {
    // Queued, so these slots run on this object's thread and not on the thread that emits.
    connect(
        &m_worker, &TCheckWorker::Measured, this,
        [this](qint64 total) { m_progress.Measured(total); }, Qt::QueuedConnection);
    connect(
        &m_worker, &TCheckWorker::FileStarted, this,
        [this](int index, qint64 size) { m_progress.FileStarted(index, size); },
        Qt::QueuedConnection);
    connect(
        &m_worker, &TCheckWorker::Progress, this,
        [this](int index, qint64 consumed) { m_progress.Progress(index, consumed); },
        Qt::QueuedConnection);
    connect(&m_worker, &TCheckWorker::FileChecked, this, &TCheckRun::OnFileChecked,
            Qt::QueuedConnection);
    connect(&m_worker, &TCheckWorker::Finished, this, &TCheckRun::OnFinished, Qt::QueuedConnection);
    connect(&m_panel, &TActivityPanel::StopClicked, this, [this] { Stop(); });
}

void TCheckRun::Start() {
    if (m_active || m_rows.RowCount() == 0) {
        return;
    }
    m_active = true;
    m_stopped = false;
    m_paths.clear();
    for (int row = 0; row < m_rows.RowCount(); ++row) {
        // The directory is joined to the name with nothing between them.
        m_paths.push_back(m_rows.RowDirectory(row) + m_rows.RowFile(row));
    }
    // One slot per path, which stays empty until that file's verdict arrives.
    m_results.assign(m_paths.size(), std::nullopt);
    m_column.Show();
    m_column.ClearVerdicts();
    m_panel.SetTitle(QString::fromLocal8Bit(MessageText(m_messages, MsgCheckTitle)));
    m_progress.Begin(m_paths);
    m_worker.Start(m_paths);
}

std::vector<TReportRow> TCheckRun::Report() const {
    std::vector<TReportRow> rows;
    for (std::size_t index = 0; index < m_results.size(); ++index) {
        if (m_results[index]) {
            rows.push_back({m_paths[index], *m_results[index]});
        } else if (m_stopped) {
            rows.push_back({m_paths[index], TCheckResult{}, false});
        }
    }
    return rows;
}

void TCheckRun::OnFileChecked(int index, const TCheckResult& result) {
    m_progress.FileDone(index);
    // No row moves or goes while the check runs: rows added since come after the checked ones.
    m_column.SetVerdict(index, result);
    m_results[static_cast<std::size_t>(index)] = result;
}

void TCheckRun::OnFinished(bool stopped) {
    m_stopped = stopped;
    m_progress.End();
    m_panel.ResetTitle();
    m_column.FitToVerdicts();
    // Cleared before Ended is emitted, so a receiver of Ended can call Start again.
    m_active = false;
    emit Ended(stopped);
}
