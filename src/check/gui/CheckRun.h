#pragma once

#include "check/CheckReport.h"
#include "check/CheckWorker.h"
#include "check/gui/QtPictureCheck.h"
#include "queue/PanelProgress.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <vector>

class FixRunDisplay;
class FixRunRows;
class Jpeg;
class TActivityPanel;
class TCheckColumn;

// The content check as the window runs it: the rows' files checked several at once on worker
// threads, the activity panel shown as in a fix run (title "检查内容" in the words of the
// message list, bars by bytes consumed, Stop, faces, digit line) and each row's verdict in the
// check column, from the top row down.
// The file bar and the name above it follow the first row still being checked. Nothing is
// written; no folder is opened and no sound played at the end.
class TCheckRun final : public QObject {
    Q_OBJECT

public:
    TCheckRun(Jpeg& jpeg, FixRunRows& rows, TCheckColumn& column, FixRunDisplay& display,
              TActivityPanel& panel, const TMessageList& messages, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TCheckRun)

    // Checks every row from the top; an empty queue does nothing.
    void Start();
    void Stop() { m_worker.Stop(); }
    // From Start until the panel is hidden again.
    bool Active() const { return m_active; }
    // The files of the last check with their verdicts, in row order; after a Stop, the rows
    // not checked too, marked so.
    std::vector<TReportRow> Report() const;

signals:
    void Ended(bool stopped);

private:
    void OnFileChecked(int index, const TCheckResult& result);
    void OnFinished(bool stopped);

    FixRunRows& m_rows;
    TCheckColumn& m_column;
    TActivityPanel& m_panel;
    const TMessageList& m_messages;
    TPanelProgress m_progress;
    TQtPictureCheck m_pictures;
    TCheckWorker m_worker;

    bool m_active = false;
    bool m_stopped = false;
    std::vector<std::string> m_paths;
    std::vector<std::optional<TCheckResult>> m_results;
};
