#pragma once

#include "check/CheckResult.h"

#include <QObject>

class QTreeWidget;
class QTreeWidgetItem;
class TFileQueue;

// The list's column "检查" (Check) after "目录": added at the first check of a session, one
// verdict per checked row. A click on its header sorts the rows by verdict, damaged ones
// first, and a second click turns the order round; FileQueue and the row numbers follow, so
// row i still shows entry i as number i + 1. The other headers stay as they were.
class TCheckColumn final : public QObject {
    Q_OBJECT

public:
    static constexpr int Column = 3;
    // Where a row keeps the rank of its verdict.
    static constexpr int RankRole = Qt::UserRole + 1;

    TCheckColumn(QTreeWidget& lv, TFileQueue& fileQueue, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TCheckColumn)

    void Show();
    bool Shown() const;
    void SetVerdict(QTreeWidgetItem& item, const TCheckResult& result);
    // Empties the verdict of a row about to be checked again.
    void ClearVerdict(QTreeWidgetItem& item);
    void SortByVerdict();
    // Widens the column to its longest verdict, or to the list's right edge.
    void FitToVerdicts();
    // Refused while a check is going, which writes verdicts into rows by their place.
    void SetSortable(bool sortable) { m_sortable = sortable; }

private:
    void MakeRoom();
    // The width left right of the folder column, or the verdicts' least width.
    int RestWidth() const;

    QTreeWidget& Lv;
    TFileQueue& FileQueue;
    bool m_sortable = true;
    bool m_descending = false;
};
