#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

class QTreeView;

// The main window's list read and selected row by row, as a user sees it.
int RowCount(const QTreeView* lv);
QString RowText(const QTreeView* lv, int row, int column);
QVariant RowData(const QTreeView* lv, int row, int column, int role);
QString RowTip(const QTreeView* lv, int row, int column);
// The row's icon index into the menu image list.
int RowIcon(const QTreeView* lv, int row);
bool RowSelected(const QTreeView* lv, int row);
// Selects exactly these rows.
void SelectRows(QTreeView* lv, std::initializer_list<int> rows);
// The selected rows, top to bottom.
std::vector<int> SelectedRows(const QTreeView* lv);
