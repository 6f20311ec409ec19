/*
 * Reads the list through its model and selects rows through its selection model, addressing each
 * row by index; column 0 stands for the whole row in selection.
 */
#include "support/QueueRows.h"

#include "queue/gui/QueueModel.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace {

// No bounds check: an out-of-range row gives an invalid index, whose data is an empty QVariant.
QModelIndex Index(const QTreeView* lv, int row, int column) {
    return lv->model()->index(row, column);
}

} // namespace

int RowCount(const QTreeView* lv) {
    return lv->model()->rowCount();
}

QString RowText(const QTreeView* lv, int row, int column) {
    return Index(lv, row, column).data().toString();
}

QVariant RowData(const QTreeView* lv, int row, int column, int role) {
    return Index(lv, row, column).data(role);
}

QString RowTip(const QTreeView* lv, int row, int column) {
    return Index(lv, row, column).data(Qt::ToolTipRole).toString();
}

int RowIcon(const QTreeView* lv, int row) {
    // The icon index is kept on the number column under IconIndexRole; a missing value reads as 0.
    return RowData(lv, row, TQueueModel::NumberColumn, TQueueModel::IconIndexRole).toInt();
}

bool RowSelected(const QTreeView* lv, int row) {
    return lv->selectionModel()->isSelected(Index(lv, row, 0));
}

void SelectRows(QTreeView* lv, std::initializer_list<int> rows) {
    // Cleared first, so afterwards only the listed rows are selected.
    lv->clearSelection();
    for (const int row : rows) {
        // The Rows flag extends each selection from column 0 to the whole row.
        lv->selectionModel()->select(Index(lv, row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

std::vector<int> SelectedRows(const QTreeView* lv) {
    std::vector<int> rows;
    // Scans every row in order, so the result is in ascending order.
    for (int row = 0; row < RowCount(lv); ++row) {
        if (RowSelected(lv, row)) {
            rows.push_back(row);
        }
    }
    return rows;
}
