#pragma once

#include "check/CheckResult.h"

#include <QObject>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TFileQueue;

// The list's column "检查" (Check) after "目录": added at the first check of a session, one
// verdict per checked row. A click on its header sorts the rows by verdict, damaged ones
// first, and a second click turns the order round; FileQueue and the row numbers follow, so
// row i still shows entry i as number i + 1. The other headers stay as they were. While a fix
// run or a check goes, which address rows by their place, the rows stay where they are.
class TCheckColumn final : public QObject {
    Q_OBJECT

public:
    static constexpr int Column = 3;
    // Where a row keeps the rank of its verdict.
    static constexpr int RankRole = Qt::UserRole + 1;

    // rowsInUse: whether a run is going now.
    TCheckColumn(QTreeWidget& lv, TFileQueue& fileQueue, std::function<bool()> rowsInUse,
                 QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TCheckColumn)

    void Show();
    bool Shown() const;
    void SetVerdict(QTreeWidgetItem& item, const TCheckResult& result);
    // Empties the verdict of a row about to be checked again.
    void ClearVerdict(QTreeWidgetItem& item);
    // Does nothing while the rows are in use.
    void SortByVerdict();
    // Widens the column to its longest verdict, or to the list's right edge.
    void FitToVerdicts();

private:
    void MakeRoom();
    // The width left right of the folder column, or the verdicts' least width.
    int RestWidth() const;
    // Puts the header's arrow back where the last sort left it: the header moves it at every
    // click, also at one that sorts nothing.
    void ShowSortOrder();

    QTreeWidget& Lv;
    TFileQueue& FileQueue;
    const std::function<bool()> m_rowsInUse;
    bool m_sorted = false;
    bool m_descending = false;
};
