#include "check/gui/CheckRun.h"

#include "check/gui/CheckColumn.h"
#include "queue/FixRunDisplay.h"
#include "queue/FixRunRows.h"
#include "queue/gui/ActivityPanel.h"

namespace {

// The faces flip as often as in a fix run: every 100 KiB.
constexpr std::int64_t FaceBytes = 100 * 1024;

// The run's bar counts KiB, as in a fix run: the time left beside it reads it so. Rounded up,
// so that a check of a few small files still has a bar to fill.
std::int64_t KiB(std::int64_t bytes) {
    return (bytes + 1023) / 1024;
}

} // namespace

TCheckRun::TCheckRun(Jpeg& jpeg, FixRunRows& rows, TCheckColumn& column, FixRunDisplay& display,
                     TActivityPanel& panel, QObject* parent)
    : QObject(parent), m_rows(rows), m_column(column), m_display(display), m_panel(panel),
      m_pictures(jpeg), m_worker(m_pictures) {
    connect(&m_worker, &TCheckWorker::Measured, this, &TCheckRun::OnMeasured, Qt::QueuedConnection);
    connect(&m_worker, &TCheckWorker::FileStarted, this, &TCheckRun::OnFileStarted,
            Qt::QueuedConnection);
    connect(&m_worker, &TCheckWorker::Progress, this, &TCheckRun::OnProgress, Qt::QueuedConnection);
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
        m_paths.push_back(m_rows.RowDirectory(row) + m_rows.RowFile(row));
    }
    m_results.assign(m_paths.size(), std::nullopt);
    m_checking.clear();
    m_shown = -1;
    m_column.Show();
    m_column.ClearVerdicts();
    m_done = 0;
    m_faceStep = -1;
    m_panel.SetTitle("检查内容");
    m_display.ShowInitialFaces();
    m_display.ShowActivity(true);
    m_display.SetFilenameLabel("");
    m_display.SetRunMaximum(0);
    m_display.SetRunPosition(0);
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

void TCheckRun::OnMeasured(qint64 total) {
    m_display.SetRunMaximum(KiB(total));
}

void TCheckRun::OnFileStarted(int index, qint64 size) {
    m_checking[index] = {size, 0};
    ShowFirstChecking();
    OnProgress(index, 0);
}

void TCheckRun::ShowFirstChecking() {
    if (m_checking.empty() || m_checking.begin()->first == m_shown) {
        return;
    }
    m_shown = m_checking.begin()->first;
    m_display.SetFilenameLabel(m_paths[static_cast<std::size_t>(m_shown)]);
    m_display.SetFileMaximum(m_checking.begin()->second.Size);
    m_display.SetFilePosition(m_checking.begin()->second.Consumed);
}

void TCheckRun::OnProgress(int index, qint64 consumed) {
    const auto checking = m_checking.find(index);
    if (checking == m_checking.end()) {
        return;
    }
    checking->second.Consumed = std::min<std::int64_t>(consumed, checking->second.Size);
    if (index == m_shown) {
        m_display.SetFilePosition(checking->second.Consumed);
    }
    std::int64_t position = m_done;
    for (const auto& [_, file] : m_checking) {
        position += file.Consumed;
    }
    m_display.SetRunPosition(KiB(position));
    if (position / FaceBytes != m_faceStep) {
        m_faceStep = position / FaceBytes;
        m_display.UpdateFacePanes();
    }
}

void TCheckRun::OnFileChecked(int index, const TCheckResult& result) {
    if (const auto checking = m_checking.find(index); checking != m_checking.end()) {
        OnProgress(index, checking->second.Size);
        m_done += checking->second.Size;
        m_checking.erase(checking);
        ShowFirstChecking();
    }
    // No row moves or goes while the check runs: rows added since come after the checked ones.
    m_column.SetVerdict(index, result);
    m_results[static_cast<std::size_t>(index)] = result;
}

void TCheckRun::OnFinished(bool stopped) {
    m_stopped = stopped;
    m_checking.clear();
    m_display.ShowActivity(false);
    m_panel.ResetTitle();
    m_column.FitToVerdicts();
    m_active = false;
    emit Ended(stopped);
}
