#pragma once

#include "check/CheckResult.h"
#include "check/VerdictWords.h"
#include "ui/UnitBasicMessage.h"

#include <QtGlobal>

class QTreeView;
class TQueueModel;

// The list's column "检查" (Check) after "目录": added at the first check of a session, one
// verdict per checked row, a short sentence from the message list with an icon and a colour
// for its class, and the detail in its tooltip. A click on its header sorts the rows by
// verdict, damaged ones first (the queue list sorts every column).
class TCheckColumn final {
public:
    static constexpr int Column = 3;

    // messages: the program's message list, in the language chosen at the time of a verdict.
    TCheckColumn(QTreeView& lv, TQueueModel& model, const TMessageList& messages);
    Q_DISABLE_COPY_MOVE(TCheckColumn)

    void Show();
    bool Shown() const;
    void SetVerdict(int row, const TCheckResult& result);
    // Words of another command about the row's file, with the icon and colour of kind.
    void SetWords(int row, const TVerdictWords& words, TCheckResult::Kind kind);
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
    const TMessageList& m_messages;
};
