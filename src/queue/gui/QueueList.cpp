/*
 * Connects the queue's tree view to a TQueueModel over the file queue and carries out the list
 * commands. These are appending from the add dialog or from paths, deleting, selecting by row
 * runs, and header-click sorting that a rows-in-use callback can refuse. Through FixRunRows it
 * serves the fix run with row paths, and it sets each row's icon, result and tooltip detail. It
 * also tallies or lists rows by the results stored in the model's roles.
 */
#include "queue/gui/QueueList.h"

#include "platform/gui/Dialogs.h"
#include "queue/FileQueue.h"
#include "queue/FileResult.h"
#include "queue/MediaFilter.h"
#include "queue/gui/QueueModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr int NumberWidth = 40;
constexpr int FileWidth = 150;
constexpr int DirectoryWidth = 300;

} // namespace

TQueueList::TQueueList(QTreeView& lv, TFileQueue& fileQueue, Dialogs& dialogs,
                       const TMessageList& messages, const TImageList& icons,
                       const TImageList& resultIcons, QWidget* dialogParent)
    : Filter(QString::fromUtf8(DefaultMediaFilter)), Lv(lv), m_fileQueue(fileQueue),
      m_model(fileQueue, icons, resultIcons), m_dialogs(dialogs), m_messages(messages),
      m_dialogParent(dialogParent) {
    Lv.setModel(&m_model);
    QHeaderView* header = Lv.header();
    Lv.setColumnWidth(TQueueModel::NumberColumn, NumberWidth);
    Lv.setColumnWidth(TQueueModel::FileColumn, FileWidth);
    Lv.setColumnWidth(TQueueModel::DirectoryColumn, DirectoryWidth);
    // The names take the room the window gives the list.
    header->setSectionResizeMode(TQueueModel::FileColumn, QHeaderView::Stretch);
    header->setSectionsClickable(true);
    ShowSortOrder();
    connect(header, &QHeaderView::sectionClicked, this, &TQueueList::SortByColumn);
}

TQueueList::~TQueueList() {
    // Detaches the model before the member m_model is destroyed, so the view does not keep a
    // pointer to a deleted model.
    Lv.setModel(nullptr);
}

void TQueueList::AddFilesFromDialog() {
    std::optional<std::vector<std::string>> chosen = m_dialogs.OpenFiles(m_dialogParent, Filter);
    if (chosen) {
        AppendFiles(std::move(*chosen));
    }
}

void TQueueList::AppendFiles(std::vector<std::string> fullPaths) {
    // An empty list returns early and leaves the sort state and the number column untouched.
    if (fullPaths.empty()) {
        return;
    }
    m_model.Append(std::move(fullPaths));
    // The new rows come last whatever the sort: the rows are in number order only.
    m_sorted = false;
    // The header is reset to number ascending and shown without an arrow, since m_sorted is now
    // false.
    m_sortColumn = TQueueModel::NumberColumn;
    m_sortOrder = Qt::AscendingOrder;
    ShowSortOrder();
    FitNumberColumn();
}

int TQueueList::AppendNewFiles(std::vector<std::string> fullPaths) {
    int alreadyQueued = 0;
    AppendFiles(m_fileQueue.NotQueued(std::move(fullPaths), alreadyQueued));
    return alreadyQueued;
}

void TQueueList::DeleteSelectedRows() {
    // After removal the number column is refitted, and it can shrink, for example when 100 rows
    // become 99, but never below 40.
    m_model.Remove(SelectedRuns());
    FitNumberColumn();
}

void TQueueList::SelectAll() {
    if (m_model.rowCount() > 0) {
        // One run from row 0 to the last row; an empty list selects nothing rather than forming
        // the run 0 to -1.
        SelectRuns({{0, m_model.rowCount() - 1}});
    }
}

void TQueueList::InvertSelection() {
    SelectRuns(ComplementRuns(SelectedRuns(), m_model.rowCount()));
}

std::vector<TRowRun> TQueueList::SelectedRuns() const {
    std::vector<TRowRun> runs;
    for (const QItemSelectionRange& range : Lv.selectionModel()->selection()) {
        // Each selection range becomes a run of its top and bottom rows, and MergedRuns gives the
        // list the header describes.
        runs.push_back({range.top(), range.bottom()});
    }
    return MergedRuns(std::move(runs));
}

void TQueueList::SelectRuns(const std::vector<TRowRun>& runs) {
    QItemSelection selection;
    const int lastColumn = m_model.columnCount() - 1;
    for (const TRowRun& run : runs) {
        selection.select(m_model.index(run.First, 0), m_model.index(run.Last, lastColumn));
    }
    // ClearAndSelect replaces the previous selection, and Rows widens each range to whole rows.
    Lv.selectionModel()->select(selection,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TQueueList::SortByColumn(int column) {
    // While rows are in use the model is not reordered, since a run addresses rows by position.
    if (!m_rowsInUse()) {
        const bool again = column == m_sortColumn;
        // For example, clicking column 1 while it is ascending gives descending; a click on
        // another column, or on a descending one, gives ascending.
        m_sortOrder =
            again && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        m_sortColumn = column;
        m_sorted = true;
        m_model.sort(column, m_sortOrder);
    }
    // Also after a refused click: the header moves its arrow at every click.
    ShowSortOrder();
}

void TQueueList::ShowSortOrder() {
    Lv.header()->setSortIndicatorShown(m_sorted);
    Lv.header()->setSortIndicator(m_sortColumn, m_sortOrder);
}

void TQueueList::FitNumberColumn() {
    const int rows = m_model.rowCount();
    int width = NumberWidth;
    if (rows > 0) {
        // The last number is the widest.
        QStyleOptionViewItem option;
        option.initFrom(&Lv);
        option.font = Lv.font();
        option.decorationSize = Lv.iconSize();
        option.widget = &Lv;
        const QModelIndex last = m_model.index(rows - 1, TQueueModel::NumberColumn);
        // The delegate's hint includes the icon at the view's icon size, and the result never
        // drops below 40.
        width = std::max(width, Lv.itemDelegate()->sizeHint(option, last).width());
    }
    // A width the user gave the column stays until the numbers need another.
    if (width != m_numberWidth) {
        m_numberWidth = width;
        Lv.setColumnWidth(TQueueModel::NumberColumn, width);
    }
}

TRunTally TQueueList::Tally(const std::vector<int>& rows) const {
    TRunTally tally;
    for (const int row : rows) {
        // Rows at or past the row count are skipped and counted in no field.
        if (row >= m_model.rowCount()) {
            continue;
        }
        const QModelIndex number = m_model.index(row, TQueueModel::NumberColumn);
        const QVariant outcome = number.data(TQueueModel::ResultRole);
        // Failed and Stopped results count first, whatever the icon. Otherwise a done icon counts
        // as done, and a Salvaged row counts both as done and as salvaged.
        if (outcome == static_cast<int>(FileOutcome::Failed)) {
            ++tally.Failed;
        } else if (outcome == static_cast<int>(FileOutcome::Stopped)) {
            ++tally.Stopped;
        } else if (number.data(TQueueModel::IconIndexRole) == TQueueModel::DoneIcon) {
            ++tally.Done;
            tally.Salvaged += outcome == static_cast<int>(FileOutcome::Salvaged) ? 1 : 0;
        } else {
            ++tally.NotReached;
        }
    }
    return tally;
}

std::vector<int> TQueueList::RowsToRetry() const {
    std::vector<int> rows;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QVariant outcome =
            m_model.index(row, TQueueModel::NumberColumn).data(TQueueModel::ResultRole);
        // Only the stored result decides, so a failed or stopped row is retried whatever its icon.
        if (outcome == static_cast<int>(FileOutcome::Failed) ||
            outcome == static_cast<int>(FileOutcome::Stopped)) {
            rows.push_back(row);
        }
    }
    return rows;
}

int TQueueList::RowCount() const {
    return m_model.rowCount();
}

std::string TQueueList::RowDirectory(int row) const {
    return m_model.RowDirectory(row);
}

std::string TQueueList::RowFile(int row) const {
    return m_model.RowFile(row);
}

void TQueueList::ClearRowResult(int row) {
    // Back to the queued icon with no result or detail, as before any run.
    m_model.SetResult(row, TQueueModel::QueuedIcon, TQueueModel::NoResult, {});
}

void TQueueList::MarkRowDone(int row) {
    m_model.SetResult(row, TQueueModel::DoneIcon, TQueueModel::NoResult, {});
}

void TQueueList::MarkRowResult(int row, const TFileResult& result) {
    const QString detail = QString::fromLocal8Bit(FileResultDetail(result, m_messages));
    // The plain tick, with the name of a copy that did not get its usual one.
    if (result.Outcome == FileOutcome::Done) {
        m_model.SetResult(row, TQueueModel::DoneIcon, TQueueModel::NoResult,
                          result.RenamedCopy.empty() ? QString() : detail);
        return;
    }
    // A finished row counts as done whatever its picture; a failed one keeps its index, and a
    // stopped one its queued icon, as after any Stop.
    const bool finished =
        result.Outcome == FileOutcome::Verified || result.Outcome == FileOutcome::Salvaged;
    // For example, a Failed row whose icon was the queued one keeps that icon and gets the Failed
    // result, so Tally counts it as failed.
    const int icon = finished ? TQueueModel::DoneIcon
                              : m_model.index(row, TQueueModel::NumberColumn)
                                    .data(TQueueModel::IconIndexRole)
                                    .toInt();
    m_model.SetResult(row, icon, static_cast<int>(result.Outcome), detail);
}
