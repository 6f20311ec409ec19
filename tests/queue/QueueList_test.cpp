#include "app/gui/Unit1.h"
#include "queue/MediaFilter.h"
#include "queue/gui/QueueList.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QTreeWidget>

namespace {

class QueueList : public ProgramFixture {
protected:
    void SetUp() override {
        StartAndShow();
        Lv = Find<QTreeWidget>("Lv");
    }
    void Add(const QStringList& paths) {
        std::vector<std::string> chosen;
        for (const QString& path : paths) {
            chosen.push_back(path.toStdString());
        }
        Fake.dialogs.NextFiles.push_back(chosen);
        Find<QAction>("AddFile1")->trigger();
    }
    void Select(std::initializer_list<int> rows) {
        Lv->clearSelection();
        for (const int row : rows) {
            Lv->topLevelItem(row)->setSelected(true);
        }
    }
    std::vector<int> Selected() const {
        std::vector<int> rows;
        for (int row = 0; row < Lv->topLevelItemCount(); ++row) {
            if (Lv->topLevelItem(row)->isSelected()) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    // FileQueue and the rows agree: same count, row i numbered i + 1, and its folder and file
    // texts together give entry i's full path. Returns the paths in row order.
    QStringList CheckedPaths() const {
        const TFileQueue& queue = MainForm().State().FileQueue;
        EXPECT_EQ(static_cast<int>(queue.Count()), Lv->topLevelItemCount());
        QStringList paths;
        for (int row = 0; row < Lv->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = Lv->topLevelItem(row);
            EXPECT_EQ(item->text(0), QString::number(row + 1));
            const QString path = item->text(2) + item->text(1);
            EXPECT_EQ(path.toStdString(), queue[static_cast<std::size_t>(row)].FullPath);
            paths << path;
        }
        return paths;
    }
    int Icon(int row) const {
        return Lv->topLevelItem(row)->data(0, TQueueList::IconIndexRole).toInt();
    }

    QTreeWidget* Lv = nullptr;
};

TEST_F(QueueList, ListHasItsThreeColumns) {
    ASSERT_EQ(Lv->columnCount(), 3);
    const char* captions[] = {"数字", "文件", "目录"};
    const int widths[] = {40, 150, 300};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(Lv->headerItem()->text(column), QString::fromUtf8(captions[column]));
        EXPECT_EQ(Lv->columnWidth(column), widths[column]);
    }
    EXPECT_EQ(Lv->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(Lv->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(Lv->isSortingEnabled());
}

TEST_F(QueueList, AddingNumbersTheNewRowsAfterTheOldOnes) {
    Add({"/m/a.avi", "/m/b.mp3", "/n/c.wmv"});
    EXPECT_EQ(CheckedPaths(), (QStringList{"/m/a.avi", "/m/b.mp3", "/n/c.wmv"}));
    EXPECT_EQ(Lv->topLevelItem(1)->text(1), "b.mp3");
    EXPECT_EQ(Lv->topLevelItem(1)->text(2), "/m/");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Icon(row), TQueueList::QueuedIcon);
    }
    ASSERT_EQ(Fake.dialogs.Filters.size(), 1u);
    EXPECT_EQ(Fake.dialogs.Filters[0], QString::fromUtf8(DefaultMediaFilter));
    EXPECT_EQ(Fake.dialogs.Filters[0].split('|').size(), 40);
    EXPECT_TRUE(Fake.dialogs.Filters[0].startsWith("所有媒体文件|*.wma;*wmv;"));

    // A cancelled dialog changes nothing.
    Find<QAction>("AddFile1")->trigger();
    EXPECT_EQ(Lv->topLevelItemCount(), 3);
}

TEST_F(QueueList, DeletingTheSelectedRowsRenumbersTheRest) {
    Add({"/m/1", "/m/2", "/m/3", "/m/4"});
    Select({0, 2});
    Find<QAction>("DeleteFile1")->trigger();
    EXPECT_EQ(CheckedPaths(), (QStringList{"/m/2", "/m/4"}));

    Add({"/m/5", "/m/2"});
    EXPECT_EQ(CheckedPaths(), (QStringList{"/m/2", "/m/4", "/m/5", "/m/2"}));

    Select({});
    Find<QAction>("DeleteFile1")->trigger();
    EXPECT_EQ(CheckedPaths().size(), 4);

    Select({1, 2, 3});
    Find<QAction>("DeleteFile1")->trigger();
    EXPECT_EQ(CheckedPaths(), (QStringList{"/m/2"}));
    Select({0});
    Find<QAction>("DeleteFile1")->trigger();
    EXPECT_TRUE(CheckedPaths().empty());
}

TEST_F(QueueList, SelectAllAndInvertChangeOnlyTheSelection) {
    for (const char* command : {"SelectAll1", "InvertSelection1", "DeleteFile1"}) {
        Find<QAction>(command)->trigger(); // an empty list: nothing happens
    }
    EXPECT_EQ(Lv->topLevelItemCount(), 0);

    Add({"/m/1", "/m/2", "/m/3"});
    Select({});
    Find<QAction>("InvertSelection1")->trigger();
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    Select({1});
    Find<QAction>("InvertSelection1")->trigger();
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    Find<QAction>("SelectAll1")->trigger();
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    Find<QAction>("InvertSelection1")->trigger();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(CheckedPaths(), (QStringList{"/m/1", "/m/2", "/m/3"}));
}

TEST_F(QueueList, RowsDoneByARunShowTheTickAndNewRowsTheQueuedIcon) {
    const std::string a = MakeFile("a.wav", 2048);
    const std::string b = MakeFile("b.wav", 100);
    Add({QString::fromStdString(a), QString::fromStdString(b)});
    Find<QAction>("menuFix")->trigger();
    Add({QString::fromStdString(a)});
    EXPECT_EQ(Icon(0), TQueueList::DoneIcon);
    EXPECT_EQ(Icon(1), TQueueList::DoneIcon);
    EXPECT_EQ(Icon(2), TQueueList::QueuedIcon);
    CheckedPaths();
}

} // namespace
