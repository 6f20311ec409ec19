#pragma once

#include "check/CheckResult.h"

#include <QtGlobal>

class QTreeView;
class TQueueModel;

// The list's column "检查" (Check) after "目录": added at the first check of a session, one
// verdict per checked row. A click on its header sorts the rows by verdict, damaged ones
// first (the queue list sorts every column).
class TCheckColumn final {
public:
    static constexpr int Column = 3;

    TCheckColumn(QTreeView& lv, TQueueModel& model);
    Q_DISABLE_COPY_MOVE(TCheckColumn)

    void Show();
    bool Shown() const;
    void SetVerdict(int row, const TCheckResult& result);
    // Empties every verdict: the rows are about to be checked again.
    void ClearVerdicts();
    // Widens the column to its longest verdict, or to the list's right edge.
    void FitToVerdicts();

private:
    void MakeRoom();
    // The width left right of the folder column, or the verdicts' least width.
    int RestWidth() const;

    QTreeView& Lv;
    TQueueModel& m_model;
};
