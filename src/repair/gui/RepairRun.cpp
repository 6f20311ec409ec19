/*
 * Connects the window to a TRepairWorker. Start builds one job per chosen row with its output path
 * and chosen reference, passes every queued path as a candidate, and readies the column, panel
 * title and progress. Worker signals arrive queued on this object's thread: progress goes to
 * TPanelProgress, each FileRepaired sets the row's words and tallies the result, and Finished
 * closes the panel and emits Ended. m_jobRows and m_paths map a worker index back to its row and
 * path; m_references lasts across runs.
 */
#include "repair/gui/RepairRun.h"

#include "check/gui/CheckColumn.h"
#include "queue/FixRunRows.h"
#include "queue/gui/ActivityPanel.h"
#include "repair/FileRepair.h"
#include "repair/RepairWords.h"
#include "settings/OutputOptions.h"

TRepairRun::TRepairRun(Jpeg& jpeg, FixRunRows& rows, TCheckColumn& column, FixRunDisplay& display,
                       TActivityPanel& panel, const TOutputOptions& options,
                       const TMessageList& messages, QObject* parent)
    : QObject(parent), m_rows(rows), m_column(column), m_panel(panel), m_options(options),
      m_messages(messages), m_progress(display), m_pictures(jpeg), m_worker(m_pictures) {
    // Queued because the worker emits from its own thread; each slot then runs on this object's
    // thread.
    connect(
        &m_worker, &TRepairWorker::Measured, this,
        [this](qint64 total) { m_progress.Measured(total); }, Qt::QueuedConnection);
    connect(
        &m_worker, &TRepairWorker::FileStarted, this,
        [this](int index, qint64 size) { m_progress.FileStarted(index, size); },
        Qt::QueuedConnection);
    connect(
        &m_worker, &TRepairWorker::Progress, this,
        [this](int index, qint64 done) { m_progress.Progress(index, done); }, Qt::QueuedConnection);
    connect(&m_worker, &TRepairWorker::FileRepaired, this, &TRepairRun::OnFileRepaired,
            Qt::QueuedConnection);
    connect(&m_worker, &TRepairWorker::Finished, this, &TRepairRun::OnFinished,
            Qt::QueuedConnection);
    // Clicks while no repair is active are ignored.
    connect(&m_panel, &TActivityPanel::StopClicked, this, [this] {
        if (m_active) {
            Stop();
        }
    });
}

void TRepairRun::Start(std::vector<int> rows) {
    if (m_active || m_rows.RowCount() == 0) {
        return;
    }
    // No rows given means every row, top to bottom.
    if (rows.empty()) {
        for (int row = 0; row < m_rows.RowCount(); ++row) {
            rows.push_back(row);
        }
    }
    // Cleared only in OnFinished, so a Start in between returns at once.
    m_active = true;
    m_jobRows = std::move(rows);
    m_paths.clear();
    std::vector<TRepairJob> jobs;
    for (const int row : m_jobRows) {
        const std::string directory = m_rows.RowDirectory(row);
        const std::string file = m_rows.RowFile(row);
        // Directory and file are joined without adding a separator.
        const std::string path = directory + file;
        m_paths.push_back(path);
        // Looked up by full path; an empty reference lets the repair pick one from the candidates.
        const auto chosen = m_references.find(path);
        jobs.push_back({path, OutputPathFor(RepairedPrefix, directory, file, m_options),
                        chosen == m_references.end() ? std::string() : chosen->second});
    }
    // Every queued row is a candidate, not only the chosen ones; the worker leaves out each job's
    // own input.
    std::vector<std::string> queued;
    for (int row = 0; row < m_rows.RowCount(); ++row) {
        queued.push_back(m_rows.RowDirectory(row) + m_rows.RowFile(row));
    }
    m_repaired = 0;
    m_notRepaired.clear();
    // The output directory is kept for the summary only when OutputDirOption is 1.
    m_folder = m_options.OutputDirOption == 1 ? m_options.OutputDirectory : std::string();
    m_column.Show();
    m_panel.SetTitle(QString::fromLocal8Bit(MessageText(m_messages, MsgRepairTitle)));
    m_progress.Begin(m_paths);
    m_worker.Start(std::move(jobs), std::move(queued));
}

void TRepairRun::ChooseReference(const std::vector<int>& rows, const std::string& reference) {
    for (const int row : rows) {
        m_references[m_rows.RowDirectory(row) + m_rows.RowFile(row)] = reference;
    }
}

void TRepairRun::OnFileRepaired(int index, const TRepairOutcome& outcome) {
    m_progress.FileDone(index);
    const TVerdictWords words = DescribeRepair(outcome, m_messages);
    // No row moves or goes while the repair runs.
    m_column.SetWords(m_jobRows[static_cast<std::size_t>(index)], words, RepairRowKind(outcome));
    // Partly repaired copies count as written; not repaired files are listed with their sentence,
    // and the rest are not counted.
    switch (outcome.Result) {
    case TRepairOutcome::Kind::Repaired:
    case TRepairOutcome::Kind::PartlyRepaired:
        ++m_repaired;
        break;
    case TRepairOutcome::Kind::NotRepaired:
        m_notRepaired.push_back(m_paths[static_cast<std::size_t>(index)] + ": " + words.Sentence);
        break;
    case TRepairOutcome::Kind::NotNeeded:
    case TRepairOutcome::Kind::Stopped:
        break;
    }
}

void TRepairRun::OnFinished(bool stopped) {
    m_progress.End();
    m_panel.ResetTitle();
    m_column.FitToVerdicts();
    // Cleared before Ended, so a receiver may start a new run.
    m_active = false;
    emit Ended(stopped);
}

TRepairRun::TSummary TRepairRun::Summary() const {
    TSummary summary;
    // Two figures: copies written, then files not repaired.
    summary.Text = NoteText(
        {MsgRepairSummary, {std::to_string(m_repaired), std::to_string(m_notRepaired.size())}},
        m_messages);
    for (const std::string& line : m_notRepaired) {
        summary.Detail += (summary.Detail.empty() ? "" : "\n") + line;
    }
    // The folder is offered only when at least one copy was written.
    summary.Folder = m_repaired > 0 ? m_folder : std::string();
    return summary;
}
