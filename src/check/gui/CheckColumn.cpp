#include "check/gui/CheckColumn.h"

#include "queue/FileQueue.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

namespace {

// Rows not checked yet come after every verdict.
constexpr int UncheckedRank = 4;
constexpr int FileColumn = 1;
constexpr int DirectoryColumn = 2;
// Room the verdicts get at least in the list as it stands; the folder column gives way first,
// down to its own least width.
constexpr int LeastVerdictWidth = 220;
constexpr int LeastDirectoryWidth = 100;

int ContentWidth(const QTreeWidget& lv, int column) {
    const QAbstractItemView& view = lv;
    return std::max(view.sizeHintForColumn(column), lv.header()->sectionSizeHint(column));
}

int Rank(const QTreeWidgetItem& item) {
    const QVariant rank = item.data(TCheckColumn::Column, TCheckColumn::RankRole);
    return rank.isValid() ? rank.toInt() : UncheckedRank;
}

} // namespace

TCheckColumn::TCheckColumn(QTreeWidget& lv, TFileQueue& fileQueue, std::function<bool()> rowsInUse,
                           QObject* parent)
    : QObject(parent), Lv(lv), FileQueue(fileQueue), m_rowsInUse(std::move(rowsInUse)) {
    connect(Lv.header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == Column) {
            SortByVerdict();
        }
        ShowSortOrder();
    });
}

void TCheckColumn::Show() {
    if (Shown()) {
        return;
    }
    Lv.setColumnCount(Column + 1);
    Lv.headerItem()->setText(Column, "检查");
    Lv.header()->setSectionsClickable(true);
    MakeRoom();
}

// Added after three columns that nearly fill the list, the verdicts would start at its right
// edge: the name and folder columns shrink to what they show (never grow), and the verdicts
// take the rest of the width.
void TCheckColumn::MakeRoom() {
    const int file = std::min(Lv.columnWidth(FileColumn), ContentWidth(Lv, FileColumn));
    int directory = std::min(Lv.columnWidth(DirectoryColumn), ContentWidth(Lv, DirectoryColumn));
    const int before = Lv.columnWidth(0) + file;
    const int lacking = before + directory + LeastVerdictWidth - Lv.viewport()->width();
    if (lacking > 0) {
        directory = std::max(LeastDirectoryWidth, directory - lacking);
    }
    Lv.setColumnWidth(FileColumn, file);
    Lv.setColumnWidth(DirectoryColumn, directory);
    Lv.setColumnWidth(Column, RestWidth());
}

int TCheckColumn::RestWidth() const {
    const int used =
        Lv.columnWidth(0) + Lv.columnWidth(FileColumn) + Lv.columnWidth(DirectoryColumn);
    return std::max(LeastVerdictWidth, Lv.viewport()->width() - used);
}

bool TCheckColumn::Shown() const {
    return Lv.columnCount() > Column;
}

void TCheckColumn::SetVerdict(QTreeWidgetItem& item, const TCheckResult& result) {
    const QString text = QString::fromStdString(VerdictText(result));
    item.setText(Column, text);
    item.setToolTip(Column, text);
    item.setData(Column, RankRole, VerdictRank(result.Verdict));
}

void TCheckColumn::ClearVerdict(QTreeWidgetItem& item) {
    item.setText(Column, QString());
    item.setToolTip(Column, QString());
    item.setData(Column, RankRole, QVariant());
}

void TCheckColumn::FitToVerdicts() {
    Lv.setColumnWidth(Column, std::max(ContentWidth(Lv, Column), RestWidth()));
}

void TCheckColumn::SortByVerdict() {
    if (m_rowsInUse() || !Shown()) {
        return;
    }
    const int rows = Lv.topLevelItemCount();
    std::vector<std::size_t> order(static_cast<std::size_t>(rows));
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    auto rank = [this](std::size_t row) { return Rank(*Lv.topLevelItem(static_cast<int>(row))); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return m_descending ? rank(a) > rank(b) : rank(a) < rank(b);
    });

    std::vector<QTreeWidgetItem*> items;
    std::vector<bool> selected;
    for (const std::size_t row : order) {
        QTreeWidgetItem* item = Lv.topLevelItem(static_cast<int>(row));
        items.push_back(item);
        selected.push_back(item->isSelected());
    }
    while (Lv.topLevelItemCount() > 0) {
        Lv.takeTopLevelItem(0);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        Lv.addTopLevelItem(items[i]);
        items[i]->setText(0, QString::number(static_cast<int>(i) + 1));
        items[i]->setSelected(selected[i]);
    }
    FileQueue.Reorder(order);
    m_sorted = true;
    m_descending = !m_descending;
    ShowSortOrder();
}

void TCheckColumn::ShowSortOrder() {
    Lv.header()->setSortIndicatorShown(m_sorted);
    // m_descending is the order of the next click.
    Lv.header()->setSortIndicator(Column, m_descending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
