/*
 * Presents the file queue as a Qt table model. Row i of m_rows holds the icon, run outcome, check
 * rank and lazily allocated texts of FileQueue entry i, while the path columns read straight from
 * FileQueue. The two vectors must stay index-aligned, so every change that moves rows (Append,
 * Remove, and sort through Reorder) changes both inside one pair of begin/end or layout
 * notifications. Display, tooltip and custom roles are split by column into NumberData, PathData
 * and CheckData. SetResult, SetVerdict and ClearVerdicts update a row's state and emit dataChanged
 * only for the column that shows it.
 */
#include "queue/gui/QueueModel.h"

#include "queue/FileQueue.h"
#include "queue/FileResult.h"
#include "queue/NameOrder.h"
#include "queue/QueuedPath.h"
#include "widgets/ImageList.h"

#include <algorithm>
#include <numeric>

namespace {

// Rows not checked yet come after every verdict.
constexpr int UncheckedRank = 4;
// Beyond this many runs one removal is cheaper than a removal per run.
constexpr std::size_t RunsRemovedOneByOne = 64;

// Header captions are indexed by Column value; headerData limits the index to columnCount, so the
// last caption is read only once the check column is shown.
const char* const Captions[] = {"数字", "文件", "目录", "检查"};

// Only these outcomes have an icon of their own in the result image list; any other value,
// NoResult included, falls back to the row's plain icon.
bool HasResultIcon(int outcome) {
    return outcome == static_cast<int>(FileOutcome::Verified) ||
           outcome == static_cast<int>(FileOutcome::Salvaged) ||
           outcome == static_cast<int>(FileOutcome::Failed);
}

// The folder or the name part of a queued path, split as SplitQueuedPath does.
std::string_view PathPart(const std::string& fullPath, int column) {
    const std::string_view path(fullPath);
    const std::size_t split = path.rfind('/') + 1; // npos + 1 == 0
    return column == TQueueModel::FileColumn ? path.substr(split) : path.substr(0, split);
}

// The row's text, or nothing when it has none, so that an empty tooltip or cell shows nothing.
template <class Row, class Texts> QVariant TextOrNone(const Row& item, QString Texts::*text) {
    // text is a pointer to a TRowTexts member, so one helper serves Detail, Verdict and
    // VerdictTip; a row without Texts has none of them.
    if (!item.Texts || ((*item.Texts).*text).isEmpty()) {
        return {};
    }
    return (*item.Texts).*text;
}

} // namespace

TQueueModel::TQueueModel(TFileQueue& fileQueue, const TImageList& icons,
                         const TImageList& resultIcons, QObject* parent)
    : QAbstractTableModel(parent), FileQueue(fileQueue), m_icons(icons),
      m_resultIcons(resultIcons) {}

int TQueueModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TQueueModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // CheckColumn is the last Column value, so the table has three columns until ShowCheckColumn
    // adds the fourth.
    return m_checkShown ? CheckColumn + 1 : CheckColumn;
}

QVariant TQueueModel::data(const QModelIndex& index, int role) const {
    // Any row at or past rowCount gets an empty value rather than an index past the end of m_rows.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    switch (index.column()) {
    case NumberColumn:
        return NumberData(index.row(), role);
    case FileColumn:
    case DirectoryColumn:
        return PathData(index.row(), index.column(), role);
    case CheckColumn:
        return CheckData(index.row(), role);
    default:
        return {};
    }
}

QVariant TQueueModel::NumberData(int row, int role) const {
    const TRow& item = m_rows[static_cast<std::size_t>(row)];
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(row + 1);
    case Qt::DecorationRole:
        // Result icons are looked up at Outcome - 1 in resultIcons; other rows show the icon index
        // set by SetResult, which is QueuedIcon until then.
        return HasResultIcon(item.Outcome) ? m_resultIcons.Icon(item.Outcome - 1)
                                           : m_icons.Icon(item.Icon);
    case Qt::ToolTipRole:
        return TextOrNone(item, &TRowTexts::Detail);
    case IconIndexRole:
        return item.Icon;
    case ResultRole:
        return item.Outcome == NoResult ? QVariant() : QVariant(item.Outcome);
    default:
        return {};
    }
}

QVariant TQueueModel::PathData(int row, int column, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != PathBytesRole) {
        return {};
    }
    // Paths are not copied into m_rows; each request splits FileQueue's full path again, which
    // relies on the two staying index-aligned.
    const std::string& fullPath = FileQueue[static_cast<std::size_t>(row)].FullPath;
    if (role == Qt::ToolTipRole) {
        // The tooltip shows the whole path, decoded from local 8-bit bytes like the cells.
        return QString::fromLocal8Bit(fullPath);
    }
    const TQueuedPath split = SplitQueuedPath(fullPath);
    const std::string& part = column == FileColumn ? split.File : split.Directory;
    if (role == PathBytesRole) {
        return QByteArray::fromStdString(part);
    }
    return QString::fromLocal8Bit(part);
}

QVariant TQueueModel::CheckData(int row, int role) const {
    const TRow& item = m_rows[static_cast<std::size_t>(row)];
    switch (role) {
    case Qt::DisplayRole:
        return TextOrNone(item, &TRowTexts::Verdict);
    case Qt::ToolTipRole:
        return TextOrNone(item, &TRowTexts::VerdictTip);
    case RankRole:
        return item.Rank == NoResult ? QVariant() : QVariant(item.Rank);
    default:
        return {};
    }
}

QVariant TQueueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount()) {
        return {};
    }
    return QString::fromUtf8(Captions[section]);
}

void TQueueModel::sort(int column, Qt::SortOrder order) {
    const std::size_t n = m_rows.size();
    const bool descending = order == Qt::DescendingOrder;
    std::vector<std::size_t> sorted(n);
    // The order starts as identity. The number column keeps it when ascending and reverses it when
    // descending, since numbers follow row positions.
    std::iota(sorted.begin(), sorted.end(), std::size_t{0});
    if (column == FileColumn || column == DirectoryColumn) {
        std::vector<std::string_view> parts(n);
        for (std::size_t row = 0; row < n; ++row) {
            // These string_views point into FileQueue's paths. They stay valid while sort runs,
            // because FileQueue is reordered only afterwards, in Reorder.
            parts[row] = PathPart(FileQueue[row].FullPath, column);
        }
        sorted = NameOrder(parts, descending);
    } else if (column == CheckColumn) {
        auto rank = [this](std::size_t row) {
            // Unchecked rows rank as UncheckedRank, so ascending puts them last and descending
            // puts them first; stable_sort keeps the current order within each rank.
            return m_rows[row].Rank == NoResult ? UncheckedRank : m_rows[row].Rank;
        };
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
            return descending ? rank(a) > rank(b) : rank(a) < rank(b);
        });
    } else if (descending) {
        std::reverse(sorted.begin(), sorted.end());
    }
    Reorder(sorted);
}

void TQueueModel::Reorder(const std::vector<std::size_t>& order) {
    // Views are told before anything moves, so persistent indexes can be remapped;
    // VerticalSortHint says only rows change places.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // newRow inverts the permutation. For order {2, 0, 1}, former row 2 becomes row 0, row 0
        // becomes 1 and row 1 becomes 2, so newRow is {1, 2, 0}.
        newRow[order[i]] = static_cast<int>(i);
    }
    PutInOrder(m_rows, order);
    // m_rows and FileQueue get the same permutation, keeping row i matched to entry i.
    FileQueue.Reorder(order);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        // Each persistent index keeps its column and moves to its row's new position, so
        // selections and the current item follow their files.
        to.append(this->index(newRow[static_cast<std::size_t>(index.row())], index.column()));
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TQueueModel::Append(std::vector<std::string> fullPaths) {
    if (fullPaths.empty()) {
        return;
    }
    const int first = rowCount();
    // Inserted rows are numbered first to first + n - 1; with 3 rows and 2 paths they are rows 3
    // and 4.
    beginInsertRows({}, first, first + static_cast<int>(fullPaths.size()) - 1);
    // New rows start as default TRow values: queued icon, no outcome, no rank and no texts.
    m_rows.resize(m_rows.size() + fullPaths.size());
    FileQueue.Append(std::move(fullPaths));
    endInsertRows();
}

void TQueueModel::Remove(const std::vector<TRowRun>& runs) {
    if (runs.empty()) {
        return;
    }
    if (runs.size() > RunsRemovedOneByOne) {
        // Many scattered rows: one pass over the rows, and the views start again.
        beginResetModel();
        FileQueue.deldata(runs);
        RemoveRuns(m_rows, runs);
        endResetModel();
        return;
    }
    // From the bottom, so that the runs above keep their rows.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        // Run bounds are inclusive, hence Last + 1 in the erase; each run's rows and entries go
        // inside its own begin/end pair.
        beginRemoveRows({}, run->First, run->Last);
        m_rows.erase(m_rows.begin() + run->First, m_rows.begin() + run->Last + 1);
        FileQueue.deldata({*run});
        endRemoveRows();
    }
}

TQueueModel::TRowTexts& TQueueModel::TextsOf(TRow& item) {
    // Texts are allocated on first need and kept afterwards, even when later cleared.
    if (!item.Texts) {
        item.Texts = std::make_unique<TRowTexts>();
    }
    return *item.Texts;
}

std::string TQueueModel::RowDirectory(int row) const {
    return SplitQueuedPath(FileQueue[static_cast<std::size_t>(row)].FullPath).Directory;
}

std::string TQueueModel::RowFile(int row) const {
    return SplitQueuedPath(FileQueue[static_cast<std::size_t>(row)].FullPath).File;
}

void TQueueModel::SetResult(int row, int icon, int outcome, const QString& detail) {
    TRow& item = m_rows[static_cast<std::size_t>(row)];
    item.Icon = icon;
    item.Outcome = outcome;
    // A row without texts gets them only for a nonempty detail. A row that has them always takes
    // the new detail, so an empty one clears a former detail.
    if (!detail.isEmpty() || item.Texts) {
        TextsOf(item).Detail = detail;
    }
    // Icon, outcome and detail all appear in the number column, so only that cell is refreshed.
    emit dataChanged(index(row, NumberColumn), index(row, NumberColumn));
}

void TQueueModel::ShowCheckColumn() {
    if (m_checkShown) {
        return;
    }
    // The column is inserted once; later calls return early, so it is never added twice.
    beginInsertColumns({}, CheckColumn, CheckColumn);
    m_checkShown = true;
    endInsertColumns();
}

void TQueueModel::SetVerdict(int row, const QString& verdict, const QString& tip, int rank) {
    TRow& item = m_rows[static_cast<std::size_t>(row)];
    TRowTexts& texts = TextsOf(item);
    texts.Verdict = verdict;
    texts.VerdictTip = tip;
    item.Rank = rank;
    emit dataChanged(index(row, CheckColumn), index(row, CheckColumn));
}

void TQueueModel::ClearVerdicts() {
    for (TRow& item : m_rows) {
        if (item.Texts) {
            // Texts stay allocated and Detail is kept, since Detail belongs to the run result
            // rather than to the verdict.
            item.Texts->Verdict.clear();
            item.Texts->VerdictTip.clear();
        }
        item.Rank = NoResult;
    }
    // With the column hidden there is no cell to refresh, and an index for the check column would
    // not be valid.
    if (!m_rows.empty() && m_checkShown) {
        emit dataChanged(index(0, CheckColumn), index(rowCount() - 1, CheckColumn));
    }
}
