#include "check/gui/CheckColumn.h"

#include "check/gui/VerdictDelegate.h"
#include "queue/gui/QueueModel.h"

#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr int FileColumn = TQueueModel::FileColumn;
constexpr int DirectoryColumn = TQueueModel::DirectoryColumn;
// Room the verdicts get at least in the list as it stands; the folder column gives way first,
// down to its own least width.
constexpr int LeastVerdictWidth = 220;
constexpr int LeastDirectoryWidth = 100;

int ContentWidth(const QTreeView& lv, int column) {
    const QAbstractItemView& view = lv;
    return std::max(view.sizeHintForColumn(column), lv.header()->sectionSizeHint(column));
}

} // namespace

static_assert(TCheckColumn::Column == TQueueModel::CheckColumn);

TCheckColumn::TCheckColumn(QTreeView& lv, TQueueModel& model, const TMessageList& messages)
    : Lv(lv), m_model(model), m_messages(messages) {
    Lv.setItemDelegateForColumn(Column, new TVerdictDelegate(&Lv));
}

void TCheckColumn::Show() {
    if (Shown()) {
        return;
    }
    m_model.ShowCheckColumn();
    MakeRoom();
}

// Added after three columns that nearly fill the list, the verdicts would start at its right
// edge: the name and folder columns shrink to what they show (never grow), and the verdicts
// take the rest of the width. The names stop taking the list's width: the verdicts do.
void TCheckColumn::MakeRoom() {
    Lv.header()->setSectionResizeMode(FileColumn, QHeaderView::Interactive);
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
    return m_model.CheckColumnShown();
}

void TCheckColumn::SetVerdict(int row, const TCheckResult& result) {
    SetWords(row, DescribeVerdict(result, m_messages), result.Verdict);
}

void TCheckColumn::SetWords(int row, const TVerdictWords& words, TCheckResult::Kind kind) {
    m_model.SetVerdict(row, QString::fromLocal8Bit(words.Sentence),
                       QString::fromLocal8Bit(VerdictTooltip(words)), VerdictRank(kind));
}

void TCheckColumn::ClearVerdicts() {
    m_model.ClearVerdicts();
}

void TCheckColumn::FitToVerdicts() {
    Lv.setColumnWidth(Column, std::max(ContentWidth(Lv, Column), RestWidth()));
}
