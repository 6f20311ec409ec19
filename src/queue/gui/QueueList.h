#pragma once

#include "queue/FixRunRows.h"
#include "queue/RowRuns.h"
#include "queue/RunEndText.h"
#include "queue/gui/QueueModel.h"
#include "ui/UnitBasicMessage.h"

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class Dialogs;
class QTreeView;
class TFileQueue;
class TImageList;
class QWidget;

// The list view Lv over FileQueue, and the queue's commands: add, delete, select all, invert
// and a sort by any column at a click on its header. While the rows are in use (a fix run or a
// check addresses them by their place) no header click moves a row.
class TQueueList final : public QObject, public FixRunRows {
    Q_OBJECT

public:
    // resultIcons: verified, salvaged, failed, in that order. messages: the words of the rows'
    // tooltips.
    TQueueList(QTreeView& lv, TFileQueue& fileQueue, Dialogs& dialogs, const TMessageList& messages,
               const TImageList& icons, const TImageList& resultIcons, QWidget* dialogParent);
    // Lives no longer than FileQueue; the list is empty after it.
    ~TQueueList() override;
    Q_DISABLE_COPY_MOVE(TQueueList)

    // The add dialog's filter: label and patterns pairs joined by "|".
    QString Filter;

    TQueueModel& Model() { return m_model; }
    void SetRowsInUse(std::function<bool()> rowsInUse) { m_rowsInUse = std::move(rowsInUse); }

    // Appends the files chosen in the add dialog; a cancelled dialog changes nothing.
    void AddFilesFromDialog();
    // Appends the files at these full paths as the add dialog does, numbered on from the last row.
    void AppendFiles(std::vector<std::string> fullPaths);
    // Appends those of the files that are not queued yet; returns how many were.
    int AppendNewFiles(std::vector<std::string> fullPaths);
    // Removes the selected rows and their entries; the rows after them are numbered anew.
    void DeleteSelectedRows();
    void SelectAll();
    void InvertSelection();
    // The selected rows, top to bottom.
    std::vector<TRowRun> SelectedRuns() const;
    // A header click: the first click on a column sorts it ascending, the next one turns it round.
    void SortByColumn(int column);

    // What the run did with these rows, from their icons and results.
    TRunTally Tally(const std::vector<int>& rows) const;
    // The rows whose last run failed or was stopped in them, top to bottom.
    std::vector<int> RowsToRetry() const;

    int RowCount() const override;
    std::string RowDirectory(int row) const override;
    std::string RowFile(int row) const override;
    void ClearRowResult(int row) override;
    void MarkRowDone(int row) override;
    void MarkRowResult(int row, const TFileResult& result) override;

private:
    void SelectRuns(const std::vector<TRowRun>& runs);
    // Wide enough for the icon and the widest number, never under its first width.
    void FitNumberColumn();
    void ShowSortOrder();

    QTreeView& Lv;
    const TFileQueue& m_fileQueue;
    TQueueModel m_model;
    Dialogs& m_dialogs;
    const TMessageList& m_messages;
    QWidget* const m_dialogParent;
    std::function<bool()> m_rowsInUse = [] { return false; };
    // The rows' order as the header shows it; column 0 ascending is the order of the numbers.
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorted = false;
    int m_numberWidth = 40;
};
