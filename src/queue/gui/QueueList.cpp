#include "queue/gui/QueueList.h"

#include "platform/gui/Dialogs.h"
#include "queue/FileQueue.h"
#include "queue/FileResult.h"
#include "queue/MediaFilter.h"
#include "queue/QueuedPath.h"
#include "widgets/ImageList.h"

#include <QTreeWidget>

namespace {

enum Column { NumberColumn, FileColumn, DirectoryColumn };

} // namespace

TQueueList::TQueueList(QTreeWidget& lv, TFileQueue& fileQueue, Dialogs& dialogs,
                       const TImageList& icons, const TImageList& resultIcons,
                       QWidget* dialogParent)
    : Filter(QString::fromUtf8(DefaultMediaFilter)), Lv(lv), FileQueue(fileQueue),
      m_dialogs(dialogs), m_icons(icons), m_resultIcons(resultIcons), m_dialogParent(dialogParent) {
}

void TQueueList::AddFilesFromDialog() {
    const std::optional<std::vector<std::string>> chosen =
        m_dialogs.OpenFiles(m_dialogParent, Filter);
    if (chosen) {
        AppendFiles(*chosen);
    }
}

void TQueueList::AppendFiles(const std::vector<std::string>& fullPaths) {
    const int k = static_cast<int>(FileQueue.Count());
    for (std::size_t j = 0; j < fullPaths.size(); ++j) {
        const std::string& fullPath = fullPaths[j];
        const TQueuedPath split = SplitQueuedPath(fullPath);
        FileQueue.Append(fullPath);
        auto* item = new QTreeWidgetItem(&Lv);
        item->setText(NumberColumn, QString::number(k + static_cast<int>(j) + 1));
        item->setText(FileColumn, QString::fromLocal8Bit(split.File));
        item->setData(FileColumn, PathBytesRole, QByteArray::fromStdString(split.File));
        item->setText(DirectoryColumn, QString::fromLocal8Bit(split.Directory));
        item->setData(DirectoryColumn, PathBytesRole, QByteArray::fromStdString(split.Directory));
        SetIcon(*item, QueuedIcon);
    }
}

void TQueueList::DeleteSelectedRows() {
    int i = 0;
    while (i < Lv.topLevelItemCount()) {
        if (Lv.topLevelItem(i)->isSelected()) {
            delete Lv.takeTopLevelItem(i);
            FileQueue.deldata(static_cast<std::size_t>(i));
        } else {
            ++i;
        }
    }
    for (int row = 0; row < Lv.topLevelItemCount(); ++row) {
        Lv.topLevelItem(row)->setText(NumberColumn, QString::number(row + 1));
    }
}

void TQueueList::SelectAll() {
    for (int row = 0; row < Lv.topLevelItemCount(); ++row) {
        Lv.topLevelItem(row)->setSelected(true);
    }
}

void TQueueList::InvertSelection() {
    for (int row = 0; row < Lv.topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = Lv.topLevelItem(row);
        item->setSelected(!item->isSelected());
    }
}

int TQueueList::RowCount() const {
    return Lv.topLevelItemCount();
}

std::string TQueueList::RowDirectory(int row) const {
    return Lv.topLevelItem(row)->data(DirectoryColumn, PathBytesRole).toByteArray().toStdString();
}

std::string TQueueList::RowFile(int row) const {
    return Lv.topLevelItem(row)->data(FileColumn, PathBytesRole).toByteArray().toStdString();
}

void TQueueList::ClearRowResult(int row) {
    ShowWithoutResult(*Lv.topLevelItem(row), QueuedIcon);
}

void TQueueList::MarkRowDone(int row) {
    ShowWithoutResult(*Lv.topLevelItem(row), DoneIcon);
}

void TQueueList::MarkRowResult(int row, const TFileResult& result) {
    if (result.Outcome == FileOutcome::Done) {
        MarkRowDone(row);
        // The plain tick, with the name of a copy that did not get its usual one.
        if (!result.RenamedCopy.empty()) {
            Lv.topLevelItem(row)->setToolTip(NumberColumn,
                                             QString::fromLocal8Bit(FileResultDetail(result)));
        }
        return;
    }
    QTreeWidgetItem& item = *Lv.topLevelItem(row);
    // A finished row counts as done whatever its picture; a failed one keeps its index, and a
    // stopped one its queued icon, as after any Stop.
    if (result.Outcome == FileOutcome::Verified || result.Outcome == FileOutcome::Salvaged) {
        item.setData(NumberColumn, IconIndexRole, DoneIcon);
    }
    if (result.Outcome != FileOutcome::Stopped) {
        item.setIcon(NumberColumn, m_resultIcons.Icon(static_cast<int>(result.Outcome) - 1));
    }
    item.setData(NumberColumn, ResultRole, static_cast<int>(result.Outcome));
    item.setToolTip(NumberColumn, QString::fromLocal8Bit(FileResultDetail(result)));
}

void TQueueList::ShowWithoutResult(QTreeWidgetItem& item, int icon) {
    SetIcon(item, icon);
    item.setData(NumberColumn, ResultRole, QVariant());
    item.setToolTip(NumberColumn, QString());
}

void TQueueList::SetIcon(QTreeWidgetItem& item, int index) {
    item.setIcon(NumberColumn, m_icons.Icon(index));
    item.setData(NumberColumn, IconIndexRole, index);
}
