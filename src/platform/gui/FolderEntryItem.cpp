/*
 * Builds one row of the byte-name file listing. The name column stores the name's bytes and a
 * folder flag in user data roles. The size and date columns store numeric sort keys alongside
 * their formatted text. QTreeWidget calls operator< to sort: folders stay above files in either
 * direction, names compare as people read them, and sizes and dates compare by number.
 */
#include "platform/gui/FolderEntryItem.h"

#include "platform/BytePaths.h"

#include <QCollator>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>

namespace {

// User roles keep the stored bytes and keys apart from the shown text, which may differ from the
// bytes.
constexpr int NameBytesRole = Qt::UserRole;
constexpr int IsFolderRole = Qt::UserRole + 1;
constexpr int SortKeyRole = Qt::UserRole + 2;

} // namespace

FolderEntryItem::FolderEntryItem(const FolderEntry& entry, const QString& shownName,
                                 const QIcon& icon, const QLocale& locale) {
    const bool folder = entry.Kind == PathKind::Folder;
    setText(NameColumn, shownName);
    setIcon(NameColumn, icon);
    setData(NameColumn, NameBytesRole, QByteArray::fromStdString(entry.Name));
    setData(NameColumn, IsFolderRole, folder);
    // Folders show no size but still get a size sort key below.
    if (!folder) {
        setText(SizeColumn, locale.formattedDataSize(entry.Size));
        setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    setData(SizeColumn, SortKeyRole, static_cast<qlonglong>(entry.Size));
    setText(ModifiedColumn, locale.toString(QDateTime::fromSecsSinceEpoch(entry.ModifiedSeconds),
                                            QLocale::ShortFormat));
    setData(ModifiedColumn, SortKeyRole, static_cast<qlonglong>(entry.ModifiedSeconds));
}

std::string FolderEntryItem::NameBytes(const QTreeWidgetItem* item) {
    return item->data(NameColumn, NameBytesRole).toByteArray().toStdString();
}

bool FolderEntryItem::IsFolder(const QTreeWidgetItem* item) {
    return item->data(NameColumn, IsFolderRole).toBool();
}

bool FolderEntryItem::operator<(const QTreeWidgetItem& other) const {
    const bool folder = IsFolder(this);
    if (folder != IsFolder(&other)) {
        // Qt reverses this comparison for descending order, so the answer is inverted too. In
        // ascending order a folder is less than a file; in descending order it is greater, so
        // folders stay on top either way.
        const bool ascending = treeWidget() == nullptr ||
                               treeWidget()->header()->sortIndicatorOrder() == Qt::AscendingOrder;
        return folder == ascending;
    }
    const int column = treeWidget() ? treeWidget()->sortColumn() : NameColumn;
    if (column == NameColumn) {
        // Numeric mode puts "track2" before "track10". The collator is built once and shared by
        // every comparison.
        static const QCollator names = [] {
            QCollator collator;
            collator.setNumericMode(true);
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            return collator;
        }();
        return names.compare(text(NameColumn), other.text(NameColumn)) < 0;
    }
    return data(column, SortKeyRole).toLongLong() < other.data(column, SortKeyRole).toLongLong();
}
