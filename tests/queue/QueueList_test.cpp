/*
 * Works the queue list through its menu actions and header clicks: adding files through the fake
 * file dialog, deleting, selecting, sorting, icons, column widths and tooltips. After each change,
 * CheckedPaths confirms that FileQueue and the visible rows still agree. QueueListSort adds clicks
 * on the header sections, and QueueListWithIcons puts an icon image in the program folder before
 * the program starts.
 */
#include "app/gui/Unit1.h"
#include "queue/MediaFilter.h"
#include "queue/gui/QueueModel.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>

namespace {

class QueueList : public ProgramFixture {
protected:
    void SetUp() override {
        StartAndShow();
        Lv = Find<QTreeView>("Lv");
    }
    // Queues the paths as the fake dialog's next answer and triggers AddFile1, which opens that
    // dialog. With no answer queued the dialog acts as cancelled, as the adding test shows.
    void Add(const QStringList& paths) {
        std::vector<std::string> chosen;
        for (const QString& path : paths) {
            chosen.push_back(path.toStdString());
        }
        Fake.dialogs.NextFiles.push_back(chosen);
        Find<QAction>("AddFile1")->trigger();
    }
    void Select(std::initializer_list<int> rows) { SelectRows(Lv, rows); }
    std::vector<int> Selected() const { return SelectedRows(Lv); }
    // FileQueue and the rows agree: same count, row i numbered i + 1, and its folder and file
    // texts together give entry i's full path. Returns the paths in row order.
    QStringList CheckedPaths() const {
        const TFileQueue& queue = MainForm().State().FileQueue;
        EXPECT_EQ(static_cast<int>(queue.Count()), RowCount(Lv));
        QStringList paths;
        for (int row = 0; row < RowCount(Lv); ++row) {
            EXPECT_EQ(RowText(Lv, row, 0), QString::number(row + 1));
            // The directory text already ends in a separator, so "/m/" plus "b.mp3" gives the full
            // path with nothing inserted.
            const QString path = RowText(Lv, row, 2) + RowText(Lv, row, 1);
            EXPECT_EQ(path.toStdString(), queue[static_cast<std::size_t>(row)].FullPath);
            paths << path;
        }
        return paths;
    }
    int Icon(int row) const { return RowIcon(Lv, row); }

    QTreeView* Lv = nullptr;
};

TEST_F(QueueList, ListHasItsThreeColumns) {
    ASSERT_EQ(Lv->model()->columnCount(), 3);
    const char* captions[] = {"数字", "文件", "目录"};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(Lv->model()->headerData(column, Qt::Horizontal).toString(),
                  QString::fromUtf8(captions[column]));
    }
    // The number and directory columns have fixed first widths of 40 and 300; only the name column
    // grows.
    EXPECT_EQ(Lv->columnWidth(0), 40);
    EXPECT_EQ(Lv->columnWidth(2), 300);
    // The names take the rest of the list, never less than their first width.
    EXPECT_GE(Lv->columnWidth(1), 150);
    // The three widths add up to exactly the viewport's width, leaving no gap and no horizontal
    // scrolling.
    EXPECT_EQ(Lv->columnWidth(0) + Lv->columnWidth(1) + Lv->columnWidth(2),
              Lv->viewport()->width());
    EXPECT_EQ(Lv->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(Lv->editTriggers(), QAbstractItemView::NoEditTriggers);
    // In the order of adding until a header is clicked.
    EXPECT_FALSE(Lv->header()->isSortIndicatorShown());
}

TEST_F(QueueList, AddingNumbersTheNewRowsAfterTheOldOnes) {
    Add({"/m/a.avi", "/m/b.mp3", "/n/c.wmv"});
    EXPECT_EQ(CheckedPaths(), (QStringList{"/m/a.avi", "/m/b.mp3", "/n/c.wmv"}));
    EXPECT_EQ(RowText(Lv, 1, 1), "b.mp3");
    EXPECT_EQ(RowText(Lv, 1, 2), "/m/");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Icon(row), TQueueModel::QueuedIcon);
    }
    // The dialog was opened once, with the default media filter; its 40 '|'-separated fields are
    // 20 name/pattern pairs.
    ASSERT_EQ(Fake.dialogs.Filters.size(), 1u);
    EXPECT_EQ(Fake.dialogs.Filters[0], QString::fromUtf8(DefaultMediaFilter));
    EXPECT_EQ(Fake.dialogs.Filters[0].split('|').size(), 40);
    EXPECT_TRUE(Fake.dialogs.Filters[0].startsWith("所有媒体文件|*.wma;*wmv;"));

    // A cancelled dialog changes nothing.
    Find<QAction>("AddFile1")->trigger();
    EXPECT_EQ(RowCount(Lv), 3);
}

TEST_F(QueueList, DeletingTheSelectedRowsRenumbersTheRest) {
    Add({"/m/1", "/m/2", "/m/3", "/m/4"});
    // Rows 0 and 2 hold /m/1 and /m/3, so /m/2 and /m/4 are left and are renumbered 1 and 2.
    Select({0, 2});
    Find<QAction>("DeleteFile1")->trigger();
    EXPECT_EQ(CheckedPaths(), (QStringList{"/m/2", "/m/4"}));

    Add({"/m/5", "/m/2"});
    // AddFile1 does not check for duplicates, unlike a drop, so /m/2 is queued a second time.
    EXPECT_EQ(CheckedPaths(), (QStringList{"/m/2", "/m/4", "/m/5", "/m/2"}));

    Select({});
    // Deleting with nothing selected removes nothing.
    Find<QAction>("DeleteFile1")->trigger();
    EXPECT_EQ(CheckedPaths().size(), 4);

    // Rows 1 to 3 are /m/4, /m/5 and the second /m/2, so only the first /m/2 remains.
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
    EXPECT_EQ(RowCount(Lv), 0);

    Add({"/m/1", "/m/2", "/m/3"});
    Select({});
    // Inverting an empty selection selects every row.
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
    // Adding a file that the run already fixed gives a new row with the queued icon, while the old
    // rows keep the done icon.
    Add({QString::fromStdString(a)});
    EXPECT_EQ(Icon(0), TQueueModel::DoneIcon);
    EXPECT_EQ(Icon(1), TQueueModel::DoneIcon);
    EXPECT_EQ(Icon(2), TQueueModel::QueuedIcon);
    CheckedPaths();
}

} // namespace

namespace {

class QueueListSort : public QueueList {
protected:
    void ClickHeader(int column) {
        QHeaderView* header = Lv->header();
        // sectionViewportPosition takes the header's scroll offset into account, so the click
        // lands in the middle of the section, 5 pixels from the top.
        const int middle =
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, 5));
    }
};

// Every header sorts; a second click turns the order round. FileQueue and the numbers follow,
// and a selected row stays selected wherever it goes.
TEST_F(QueueListSort, EveryColumnSortsAndTheQueueAndSelectionFollow) {
    Add({"/b/Zeta.mp3", "/a/alpha.mp3", "/c/Beta.mp3", "/a/beta.mp3"});
    Select({1}); // /a/alpha.mp3
    struct Case {
        int column;
        QStringList firstClick;
        QStringList secondClick;
    };
    // Each click sorts on top of the order left by the case before. Names compare without case,
    // and bytes decide between Beta and beta, so /c/Beta.mp3 comes before /a/beta.mp3. Equal
    // directories keep their previous order, so /a/beta.mp3 stays ahead of /a/alpha.mp3 both ways.
    // Because the previous order was the directory sort descending, the first click on column 0
    // leaves the rows as they are.
    const Case cases[] = {
        {1,
         {"/a/alpha.mp3", "/c/Beta.mp3", "/a/beta.mp3", "/b/Zeta.mp3"},
         {"/b/Zeta.mp3", "/a/beta.mp3", "/c/Beta.mp3", "/a/alpha.mp3"}},
        {2,
         {"/a/beta.mp3", "/a/alpha.mp3", "/b/Zeta.mp3", "/c/Beta.mp3"},
         {"/c/Beta.mp3", "/b/Zeta.mp3", "/a/beta.mp3", "/a/alpha.mp3"}},
        // The numbers are the rows' places: ascending is the order there is.
        {0,
         {"/c/Beta.mp3", "/b/Zeta.mp3", "/a/beta.mp3", "/a/alpha.mp3"},
         {"/a/alpha.mp3", "/a/beta.mp3", "/b/Zeta.mp3", "/c/Beta.mp3"}},
    };
    for (const Case& c : cases) {
        for (const QStringList* expected : {&c.firstClick, &c.secondClick}) {
            ClickHeader(c.column);
            const QStringList paths = CheckedPaths();
            EXPECT_EQ(paths, *expected) << c.column;
            // The selection moves with its row, so the selected row is always wherever
            // /a/alpha.mp3 ended up.
            EXPECT_EQ(Selected(),
                      (std::vector<int>{static_cast<int>(paths.indexOf("/a/alpha.mp3"))}));
            EXPECT_TRUE(Lv->header()->isSortIndicatorShown());
            EXPECT_EQ(Lv->header()->sortIndicatorSection(), c.column);
        }
    }
    // New rows come last: the arrow goes, and the next click on the numbers turns them round.
    Add({"/d/new.mp3"});
    EXPECT_FALSE(Lv->header()->isSortIndicatorShown());
    ClickHeader(0);
    EXPECT_EQ(CheckedPaths().first(), "/d/new.mp3");
}

// The rows with their icons, as the program ships them.
class QueueListWithIcons : public QueueList {
protected:
    // The image is saved before the base SetUp starts the program, so it already exists when the
    // program starts.
    void SetUp() override {
        QDir(QString::fromStdString(Folder.Folder())).mkdir("IcoList");
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.save(QString::fromStdString(Folder.Path("IcoList/5.png")));
        QueueList::SetUp();
    }
};

TEST_F(QueueListWithIcons, NumbersOfManyDigitsAreShownWhole) {
    std::vector<std::string> paths;
    for (int i = 0; i < 12000; ++i) {
        paths.push_back("/m/" + std::to_string(i) + ".mp3");
    }
    AddFiles(paths);
    const QModelIndex last = Lv->model()->index(11999, 0);
    EXPECT_EQ(last.data().toString(), "12000");
    QStyleOptionViewItem option;
    option.initFrom(Lv);
    option.font = Lv->font();
    option.decorationSize = Lv->iconSize();
    option.widget = Lv;
    // This asks the delegate for the width that the last number, "12000", needs with its icon. The
    // column must be at least that wide, which is more than its first width of 40.
    const int needed = Lv->itemDelegate()->sizeHint(option, last).width();
    EXPECT_GT(needed, 40);
    EXPECT_GE(Lv->columnWidth(0), needed);
    // 16 is the size of the image made in SetUp; the column must fit it and the full text width of
    // "12000".
    EXPECT_GE(Lv->columnWidth(0), 16 + Lv->fontMetrics().horizontalAdvance("12000"));

    // Fewer rows give the column its first width again.
    Find<QAction>("SelectAll1")->trigger();
    // Everything except row 0 is selected and deleted, which leaves one row, whose short number
    // lets the column go back to 40.
    Lv->selectionModel()->select(Lv->model()->index(0, 0),
                                 QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    Find<QAction>("DeleteFile1")->trigger();
    EXPECT_EQ(CheckedPaths(), (QStringList{"/m/0.mp3"}));
    EXPECT_EQ(Lv->columnWidth(0), 40);
}

// Many scattered rows go in one pass; the rows left and FileQueue stay in step.
TEST_F(QueueList, DeletingManyScatteredRowsKeepsTheOthers) {
    std::vector<std::string> paths;
    QStringList odd;
    for (int i = 0; i < 400; ++i) {
        paths.push_back("/m/" + std::to_string(i));
        if (i % 2 == 1) {
            odd << QString::fromStdString(paths.back());
        }
    }
    AddFiles(paths);
    QItemSelection even;
    for (int row = 0; row < 400; row += 2) {
        // Only the even rows 0 to 398 are selected, each across all three columns, so the 200 odd
        // rows must remain in their order.
        even.select(Lv->model()->index(row, 0), Lv->model()->index(row, 2));
    }
    Lv->selectionModel()->select(even, QItemSelectionModel::ClearAndSelect);
    Find<QAction>("DeleteFile1")->trigger();
    EXPECT_EQ(CheckedPaths(), odd);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(QueueList, NamesTakeTheListsWidthAndTipsGiveTheFullPath) {
    Add({"/media/a long folder/clip.avi"});
    const int before = Lv->columnWidth(1);
    MainForm().resize(MainForm().width() + 200, MainForm().height());
    // processEvents lets the resize reach the list, and all 200 extra pixels go to the name
    // column.
    QCoreApplication::processEvents();
    EXPECT_EQ(Lv->columnWidth(1), before + 200);
    EXPECT_EQ(Lv->columnWidth(0) + Lv->columnWidth(1) + Lv->columnWidth(2),
              Lv->viewport()->width());
    // The name and directory columns both give the entry's full path as their tip.
    EXPECT_EQ(RowTip(Lv, 0, 1), "/media/a long folder/clip.avi");
    EXPECT_EQ(RowTip(Lv, 0, 2), "/media/a long folder/clip.avi");
    // The number's tip is the run's result alone.
    EXPECT_TRUE(RowTip(Lv, 0, 0).isEmpty());
}

} // namespace
