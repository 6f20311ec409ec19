#pragma once

#include "queue/FixRunRows.h"

#include <QString>
#include <QtGlobal>
#include <string>
#include <vector>

class Dialogs;
class QTreeWidget;
class QTreeWidgetItem;
class TFileQueue;
class TImageList;
class QWidget;

// The list view Lv and FileQueue kept in step: row i shows entry i, numbered i + 1, as its
// file name and folder, which together give the entry's full path again.
class TQueueList final : public FixRunRows {
public:
    // The row icons' indexes into the menu image list, and where a row keeps its index.
    static constexpr int QueuedIcon = 5;
    static constexpr int DoneIcon = 6;
    static constexpr int IconIndexRole = Qt::UserRole;
    // The row's FileOutcome as a number, once a run has given it more than the tick.
    static constexpr int ResultRole = Qt::UserRole + 1;
    // The file and folder columns' bytes: their texts show a name that is not UTF-8 with
    // replacement marks, and only the bytes name the file.
    static constexpr int PathBytesRole = Qt::UserRole + 2;

    // resultIcons: verified, salvaged, failed, in that order.
    TQueueList(QTreeWidget& lv, TFileQueue& fileQueue, Dialogs& dialogs, const TImageList& icons,
               const TImageList& resultIcons, QWidget* dialogParent);
    Q_DISABLE_COPY_MOVE(TQueueList)

    // The add dialog's filter: label and patterns pairs joined by "|".
    QString Filter;

    // Appends the files chosen in the add dialog; a cancelled dialog changes nothing.
    void AddFilesFromDialog();
    // Appends the files at these full paths as the add dialog does, numbered on from the last row.
    void AppendFiles(const std::vector<std::string>& fullPaths);
    // Removes the selected rows and their entries, then numbers every row anew.
    void DeleteSelectedRows();
    void SelectAll();
    void InvertSelection();

    int RowCount() const override;
    std::string RowDirectory(int row) const override;
    std::string RowFile(int row) const override;
    void ClearRowResult(int row) override;
    void MarkRowDone(int row) override;
    void MarkRowResult(int row, const TFileResult& result) override;

private:
    void SetIcon(QTreeWidgetItem& item, int index);
    // The plain icon, without a result's detail.
    void ShowWithoutResult(QTreeWidgetItem& item, int icon);

    QTreeWidget& Lv;
    TFileQueue& FileQueue;
    Dialogs& m_dialogs;
    const TImageList& m_icons;
    const TImageList& m_resultIcons;
    QWidget* const m_dialogParent;
};
