#pragma once

#include <QTreeWidgetItem>
#include <string>

struct FolderEntry;
class QIcon;
class QLocale;

// One row of the file dialog's listing: a folder's entry by name, size and time, its name's
// bytes kept beside the text shown.
class FolderEntryItem final : public QTreeWidgetItem {
public:
    enum Column { NameColumn, SizeColumn, ModifiedColumn };

    // shownName: the entry's name as text, which the caller has made already.
    FolderEntryItem(const FolderEntry& entry, const QString& shownName, const QIcon& icon,
                    const QLocale& locale);

    static std::string NameBytes(const QTreeWidgetItem* item);
    static bool IsFolder(const QTreeWidgetItem* item);

    // Folders first, then by the sorted column's own order: names as people sort them, sizes
    // and times by value.
    bool operator<(const QTreeWidgetItem& other) const override;
};
