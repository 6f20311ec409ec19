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
    m_paths.clear();
    m_report.clear();
    for (int row = 0; row < m_rows.RowCount(); ++row) {
        m_paths.push_back(m_rows.RowDirectory(row) + m_rows.RowFile(row));
    }
    m_column.Show();
    m_column.ClearVerdicts();
    m_done = 0;
    m_panel.SetTitle("检查内容");
    m_display.ShowInitialFaces();
    m_display.ShowActivity(true);
    m_display.SetFilenameLabel("");
    m_display.SetRunMaximum(0);
    m_display.SetRunPosition(0);
    m_worker.Start(m_paths);
}

void TCheckRun::OnMeasured(qint64 total) {
    m_display.SetRunMaximum(KiB(total));
}

void TCheckRun::OnFileStarted(int index, qint64 size) {
    m_fileSize = size;
    m_faceStep = -1;
    m_display.SetFilenameLabel(m_paths[static_cast<std::size_t>(index)]);
    m_display.SetFileMaximum(size);
    OnProgress(index, 0);
}

void TCheckRun::OnProgress(int, qint64 consumed) {
    const std::int64_t position = std::min<std::int64_t>(consumed, m_fileSize);
    m_display.SetFilePosition(position);
    m_display.SetRunPosition(KiB(m_done + position));
    if (position / FaceBytes != m_faceStep) {
        m_faceStep = position / FaceBytes;
        m_display.UpdateFacePanes();
    }
}

void TCheckRun::OnFileChecked(int index, const TCheckResult& result) {
    OnProgress(index, m_fileSize);
    m_done += m_fileSize;
    // No row moves or goes while the check runs: rows added since come after the checked ones.
    m_column.SetVerdict(index, result);
    m_report.push_back({m_paths[static_cast<std::size_t>(index)], result});
}

void TCheckRun::OnFinished(bool stopped) {
    m_display.ShowActivity(false);
    m_panel.ResetTitle();
    m_column.FitToVerdicts();
    m_active = false;
    emit Ended(stopped);
}
