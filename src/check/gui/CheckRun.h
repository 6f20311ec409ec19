#pragma once

#include "check/CheckReport.h"
#include "check/CheckWorker.h"
#include "check/gui/QtPictureCheck.h"

#include <QObject>
#include <cstdint>
#include <vector>

class FixRunDisplay;
class FixRunRows;
class Jpeg;
class TActivityPanel;
class TCheckColumn;

// The content check as the window runs it: every row's file decoded on the worker thread, the
// activity panel shown as in a fix run (title "检查内容", bars by bytes consumed, Stop, faces,
// digit line) and each row's verdict in the check column. Nothing is written; no folder is
// opened and no sound played at the end.
class TCheckRun final : public QObject {
    Q_OBJECT

public:
    TCheckRun(Jpeg& jpeg, FixRunRows& rows, TCheckColumn& column, FixRunDisplay& display,
              TActivityPanel& panel, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TCheckRun)

    // Checks every row from the top; an empty queue does nothing.
    void Start();
    void Stop() { m_worker.Stop(); }
    // From Start until the panel is hidden again.
    bool Active() const { return m_active; }
    // The files of the last check with their verdicts, in the order they were checked; after
    // a Stop, those checked before it.
    const std::vector<TReportRow>& Report() const { return m_report; }

signals:
    void Ended(bool stopped);

private:
    void OnMeasured(qint64 total);
    void OnFileStarted(int index, qint64 size);
    void OnProgress(int index, qint64 consumed);
    void OnFileChecked(int index, const TCheckResult& result);
    void OnFinished(bool stopped);

    FixRunRows& m_rows;
    TCheckColumn& m_column;
    FixRunDisplay& m_display;
    TActivityPanel& m_panel;
    TQtPictureCheck m_pictures;
    TCheckWorker m_worker;

    bool m_active = false;
    std::vector<std::string> m_paths;
    std::vector<TReportRow> m_report;
    std::int64_t m_done = 0;
    std::int64_t m_fileSize = 0;
    std::int64_t m_faceStep = -1;
};
