#pragma once

#include "queue/RowRuns.h"

#include <QAbstractTableModel>
#include <memory>
#include <string>
#include <vector>

class TFileQueue;
class TImageList;

// The rows of the list view Lv over FileQueue: row i is entry i, numbered i + 1, showing the
// file name and the folder of its full path. The number comes from the row's place, so
// removing or sorting rows renumbers them without touching a text. Beyond the path a row keeps
// only its icon, its run result and its content check verdict, so a queue of 100,000 files
// costs two vectors.
class TQueueModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NumberColumn, FileColumn, DirectoryColumn, CheckColumn };

    // The row icons' indexes into the menu image list.
    static constexpr int QueuedIcon = 5;
    static constexpr int DoneIcon = 6;
    // Number column: the row's icon index, and its FileOutcome as a number once a run has
    // given it more than the tick.
    static constexpr int IconIndexRole = Qt::UserRole;
    static constexpr int ResultRole = Qt::UserRole + 1;
    // File and folder columns: their bytes. The texts show a name that is not UTF-8 with
    // replacement marks, and only the bytes name the file.
    static constexpr int PathBytesRole = Qt::UserRole + 2;
    // Check column: the rank of the verdict, which names its class (see VerdictRank).
    static constexpr int RankRole = Qt::UserRole + 1;

    // resultIcons: verified, salvaged, failed, in that order.
    TQueueModel(TFileQueue& fileQueue, const TImageList& icons, const TImageList& resultIcons,
                QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TQueueModel)

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A stable sort: the number column by number, names and folders as a file manager lists
    // them, the check column damaged first. FileQueue follows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void Append(std::vector<std::string> fullPaths);
    // Removes the rows of the merged runs and their FileQueue entries.
    void Remove(const std::vector<TRowRun>& runs);

    std::string RowDirectory(int row) const;
    std::string RowFile(int row) const;
    // icon: the plain icon index; outcome: a FileOutcome beyond the tick, or NoResult.
    static constexpr int NoResult = -1;
    void SetResult(int row, int icon, int outcome, const QString& detail);

    // The column "检查" after "目录", there from the first check of a session on.
    void ShowCheckColumn();
    bool CheckColumnShown() const { return m_checkShown; }
    // tip: the verdict with its detail, as the row's tooltip shows it.
    void SetVerdict(int row, const QString& verdict, const QString& tip, int rank);
    void ClearVerdicts();

private:
    // Only rows with a result or a verdict have texts, so the others stay small.
    struct TRowTexts {
        QString Detail;
        QString Verdict;
        QString VerdictTip;
    };
    struct TRow {
        int Icon = QueuedIcon;
        int Outcome = NoResult;
        int Rank = NoResult;
        std::unique_ptr<TRowTexts> Texts;
    };

    QVariant NumberData(int row, int role) const;
    QVariant PathData(int row, int column, int role) const;
    QVariant CheckData(int row, int role) const;
    static TRowTexts& TextsOf(TRow& item);
    // The rows and entries in a new order: row i becomes the former row order[i].
    void Reorder(const std::vector<std::size_t>& order);

    TFileQueue& FileQueue;
    const TImageList& m_icons;
    const TImageList& m_resultIcons;
    std::vector<TRow> m_rows;
    bool m_checkShown = false;
};
