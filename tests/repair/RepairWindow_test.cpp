#include "MediaDamage.h"
#include "MediaMaker.h"

#include "check/gui/CheckColumn.h"
#include "queue/gui/RunEndLine.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

class RepairWindow : public ProgramFixture {
protected:
    void SetUp() override {
        // The command's pictures, the last of each image list.
        for (const char* picture : {"IcoList/10.png", "BigIcoList/9.png"}) {
            const QString path = QString::fromStdString(Folder.Path(picture));
            QDir().mkpath(QFileInfo(path).path());
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::gray);
            image.save(path);
        }
        StartAndShow();
        Lv = Find<QTreeView>("Lv");
        Panel1 = Find<QWidget>("Panel1");
        Repair = Find<QAction>("menuRepair");
        MakeMedia(Folder.Path("whole.wav"), MediaKind::Wav, 1.0);
    }
    // Starts the repair and serves the window until its panel is hidden again.
    void RepairAndWait() {
        Repair->trigger();
        ASSERT_TRUE(Panel1->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel1->isVisible(); }, 60'000));
    }
    QString Row(int row) const { return RowText(Lv, row, TCheckColumn::Column); }

    QTreeView* Lv = nullptr;
    QWidget* Panel1 = nullptr;
    QAction* Repair = nullptr;
};

TEST_F(RepairWindow, CommandSitsInTheToolsMenuWithF8AndAButtonAfterTheCheckButton) {
    EXPECT_EQ(Repair->text(), "修复损坏文件");
    EXPECT_EQ(Repair->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_FALSE(Repair->icon().isNull());
    EXPECT_TRUE(Find<QMenu>("Control1")->actions().contains(Repair));
    const auto* bar = Find<QToolBar>("ToolBar1");
    const QList<QAction*> buttons = bar->actions();
    const auto at = [&](const char* name) {
        return std::find_if(buttons.begin(), buttons.end(), [&](QAction* action) {
            return bar->widgetForAction(action)->objectName() == name;
        });
    };
    ASSERT_NE(at("ToolRepair"), buttons.end());
    EXPECT_EQ(at("ToolRepair"), at("ToolCheck") + 1);
    EXPECT_FALSE((*at("ToolRepair"))->icon().isNull());
}

// Every row when none is selected: each row gets what was done with it, the line below the
// list counts and lists the files not repaired, and nothing is written for a file that needs no
// repair or cannot be read.
TEST_F(RepairWindow, RepairsEveryRowWhenNoneIsSelectedAndSaysWhatCouldNotBeRepaired) {
    AddFiles({Folder.Path("whole.wav"), Folder.Path("gone.wav")});
    RepairAndWait();
    EXPECT_EQ(Row(0), "无需修复：文件正常");
    EXPECT_EQ(Row(1), "无法读取：文件不存在 → 无法修复：无法读取文件");
    const auto* line = Find<TRunEndLine>("RunEndLine");
    EXPECT_EQ(line->Text(), "修复完成：0 个已修复，1 个无法修复");
    EXPECT_TRUE(line->toolTip().contains(QString::fromStdString(Folder.Path("gone.wav"))));
    EXPECT_FALSE(Exists(Folder.Path("[Repaired]whole.wav")));
    EXPECT_FALSE(Exists(Folder.Path("[Repaired]gone.wav")));
}

// Only the selected rows are repaired; the others keep what they showed.
TEST_F(RepairWindow, RepairsOnlyTheSelectedRows) {
    AddFiles({Folder.Path("gone.wav"), Folder.Path("whole.wav")});
    SelectRows(Lv, {1});
    RepairAndWait();
    EXPECT_EQ(Row(0), "");
    EXPECT_EQ(Row(1), "无需修复：文件正常");
}

// The reference recording is asked for with the recordings' patterns; choosing one repairs the
// selected rows at once, a cancelled dialog repairs nothing. The rows' own menu holds both
// commands.
TEST_F(RepairWindow, ChoosingAReferenceRepairsTheSelectedRows) {
    TruncateFile(Folder.Path("whole.wav"), Folder.Path("cut.wav"), 0.6);
    AddFiles({Folder.Path("cut.wav"), Folder.Path("whole.wav")});
    auto* choose = Find<QAction>("menuChooseReference");
    EXPECT_TRUE(Find<QMenu>("Control1")->actions().contains(choose));
    EXPECT_EQ(Lv->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(Lv->actions(), (QList<QAction*>{Repair, choose}));
    SelectRows(Lv, {0});
    const std::size_t asked = Fake.dialogs.Filters.size();
    choose->trigger();
    EXPECT_FALSE(Panel1->isVisible());
    EXPECT_EQ(Row(0), "");
    ASSERT_EQ(Fake.dialogs.Filters.size(), asked + 1);
    EXPECT_TRUE(Fake.dialogs.Filters.back().startsWith("录像文件|*.mp4;*.MP4;*.mov;"));

    Fake.dialogs.NextFiles.push_back(std::vector<std::string>{Folder.Path("whole.wav")});
    choose->trigger();
    ASSERT_TRUE(Panel1->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel1->isVisible(); }, 60'000));
    EXPECT_TRUE(Row(0).startsWith("损坏：截断 → 已修复"));
    EXPECT_EQ(Row(1), "");
}

// A recording that lost its index is rebuilt from another queued recording of the device,
// picked without being asked for; the row names it.
TEST_F(RepairWindow, RebuildsARecordingFromAnotherQueuedOne) {
    const MediaSettings settings{.ChunkSeconds = 0.5, .Quick = true};
    MakeMedia(Folder.Path("recorded.mp4"), MediaKind::Mp4H264Aac, 4, settings);
    MakeMedia(Folder.Path("reference.mp4"), MediaKind::Mp4H264Aac, 2, settings);
    RemoveIndex(Folder.Path("recorded.mp4"), Folder.Path("lost.mp4"), DataSize::Zero);
    AddFiles({Folder.Path("lost.mp4"), Folder.Path("reference.mp4")});
    SelectRows(Lv, {0});
    RepairAndWait();
    EXPECT_EQ(Row(0), "损坏：缺少索引 → 已修复：可播放 00:00:04（参考：reference.mp4）");
    EXPECT_EQ(Row(1), "");
    EXPECT_TRUE(Exists(Folder.Path("[Repaired]lost.mp4")));
}

// A copy that would take the place of a queued file is not written: that file stays.
TEST_F(RepairWindow, NeverReplacesAQueuedFile) {
    TruncateFile(Folder.Path("whole.wav"), Folder.Path("cut.wav"), 0.6);
    TruncateFile(Folder.Path("whole.wav"), Folder.Path("[Repaired]cut.wav"), 0.5);
    const std::int64_t size =
        QFileInfo(QString::fromStdString(Folder.Path("[Repaired]cut.wav"))).size();
    AddFiles({Folder.Path("cut.wav"), Folder.Path("[Repaired]cut.wav")});
    RepairAndWait();
    EXPECT_EQ(Row(0), "无法修复：副本会替换队列中的文件");
    EXPECT_EQ(QFileInfo(QString::fromStdString(Folder.Path("[Repaired]cut.wav"))).size(), size);
}

} // namespace
