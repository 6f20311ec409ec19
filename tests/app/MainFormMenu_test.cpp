/*
 * Tests the main window's menu items, menu order, tool buttons, shortcuts, company label styles,
 * resize layout, and the timers and image labels of a freshly built form. Most tests start the
 * program through ProgramFixture and look widgets up by object name with Find. The last test
 * builds a TMainForm directly over a FakePlatform, with a program folder that does not exist. The
 * fake services record dialog filters, played sounds and error reports, which tests compare before
 * and after key presses or clicks.
 */
#include "app/gui/Unit1.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"
#include "widgets/ReadableColours.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

class MainFormMenu : public ProgramFixture {};

TEST_F(MainFormMenu, ItemsHaveTheirCaptionsShortcutsAndVisibility) {
    StartAndShow();
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        bool visible;
    };
    // Captions are stored as UTF-8 literals and converted with QString::fromUtf8 before comparing;
    // an empty caption with visible false marks language items that stay hidden.
    const Item items[] = {
        {"AddFile1", "添加文件", Qt::Key_F2, true},
        {"DeleteFile1", "删除文件", Qt::Key_F3, true},
        {"Close1", "退出", {}, true},
        {"SelectAll1", "全部选择", Qt::Key_F4, true},
        {"InvertSelection1", "转化选择", {}, true},
        {"menuFix", "修复", Qt::Key_F5, true},
        {"ConverttoWave1", "转换为 Wave", Qt::Key_F6, false},
        {"Preferences1", "偏爱...", Qt::Key_F9, true},
        {"MenuDefault", "默认", {}, true},
        {"MenuXPOrange", "XPOrange", {}, true},
        {"MenuOtherSkin", "Other Skin", {}, true},
        {"MenuLanguage0", "", {}, false},
        {"MenuLanguage4", "", {}, false},
        {"MenuContent", "连接", Qt::Key_F1, true},
        {"Homepage1", "网页", {}, true},
        {"EMail1", "邮箱", {}, true},
        {"More3", "更多软件", {}, true},
        {"About", "关于", {}, true},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const QAction* action = Find<QAction>(item.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(action->shortcut(), item.shortcut);
        // DeleteFile1 carries two shortcuts, F3 and the Delete key exercised in the shortcut test,
        // while every other item has one shortcut or none.
        EXPECT_EQ(action->shortcuts().size(), item.name == std::string("DeleteFile1") ? 2
                                              : item.shortcut.isEmpty()               ? 0
                                                                                      : 1);
        EXPECT_EQ(action->isVisible(), item.visible);
        // The test folder has no image lists, so no item shows a picture.
        EXPECT_TRUE(action->icon().isNull());
    }
}

TEST_F(MainFormMenu, MenusFollowTheirOrder) {
    StartAndShow();
    QStringList bar;
    for (const QAction* action : Find<QMenuBar>("MainMenu")->actions()) {
        // Every top-level entry of the bar is expected to own a menu, and that menu's object name
        // is what gets listed.
        bar << action->menu()->objectName();
    }
    EXPECT_EQ(bar, (QStringList{"File1", "Edit1", "Control1", "Option1", "Help"}));
    const auto names = [this](const char* menu) {
        QStringList list;
        for (const QAction* action : Find<QMenu>(menu)->actions()) {
            // A submenu is listed by its menu's name, and a plain item by its action's name, so
            // entries such as MenuSkin1 appear among the items.
            list << (action->menu() ? action->menu()->objectName() : action->objectName());
        }
        return list;
    };
    EXPECT_EQ(names("File1"), (QStringList{"AddFile1", "DeleteFile1", "N2", "Close1"}));
    EXPECT_EQ(names("Control1"), (QStringList{"menuFix", "ConverttoWave1", "menuRetryFailed",
                                              "menuCheck", "menuSaveReport", "menuRepair",
                                              "menuChooseReference"}));
    EXPECT_EQ(names("Option1"), (QStringList{"Preferences1", "MenuSkin1", "MenuLanguage"}));
    EXPECT_EQ(names("Help"),
              (QStringList{"MenuContent", "Homepage1", "EMail1", "N1", "More3", "About"}));
    // The skin menu has eleven entries, counting its submenus and separators alike.
    EXPECT_EQ(names("MenuSkin1").size(), 11);
    // The language menu itself is hidden, matching its hidden language items.
    EXPECT_FALSE(Find<QMenu>("MenuLanguage")->menuAction()->isVisible());
    EXPECT_TRUE(Find<QAction>("N2")->isSeparator());
}

TEST_F(MainFormMenu, MenuIconsComeFromTheNumberedImageList) {
    QDir(QString::fromStdString(Folder.Folder())).mkdir("IcoList");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // Only images 3 and 5 are written to IcoList, so only some items can get a picture.
    for (const int index : {3, 5}) {
        picture.save(
            QString::fromStdString(Folder.Path("IcoList/" + std::to_string(index) + ".png")));
    }
    StartAndShow();
    EXPECT_FALSE(Find<QAction>("AddFile1")->icon().isNull());
    EXPECT_FALSE(Find<QAction>("menuFix")->icon().isNull());
    // DeleteFile1 stays without a picture while the two items above get one.
    EXPECT_TRUE(Find<QAction>("DeleteFile1")->icon().isNull());
}

TEST_F(MainFormMenu, ToolButtonsShowTheirHints) {
    StartAndShow();
    struct Button {
        const char* name;
        const char* hint;
        bool visible;
    };
    const Button buttons[] = {
        {"ToolButton1", "添加媒体文件", true},
        {"ToolButton2", "删除媒体文件", true},
        {"ToolButton4", "开始检查修复", true},
        {"ToolCheck", "检查内容", true},
        {"ToolRepair", "修复损坏文件", true},
        {"ToolButton8", "", false},
        {"ToolButton5", "偏爱", true},
        {"ToolHomepage", "", true},
        {"ToolEmail", "", true},
        {"ToolContent", "", true},
    };
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.name);
        const QToolButton* widget = Find<QToolButton>(button.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(button.hint));
        EXPECT_EQ(widget->isVisible(), button.visible);
        EXPECT_EQ(widget->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Every button is icon-only and has the same 55 by 54 size.
        EXPECT_EQ(widget->size(), QSize(55, 54));
    }
    for (const char* separator : {"ToolButton6", "ToolButton3", "ToolButton7"}) {
        // These are the spacers between button groups, each 8 pixels wide.
        EXPECT_EQ(Find<QWidget>(separator)->width(), 8) << separator;
    }
    EXPECT_EQ(Find<QToolBar>("ToolBar1")->geometry().top(), 0);
    EXPECT_EQ(Find<QToolBar>("ToolBar1")->height(), 57);
}

TEST_F(MainFormMenu, ShortcutsReachTheirCommandsAlsoTheHiddenF6) {
    StartAndShow();
    // The report count is taken first so the final check counts only reports raised by the keys
    // and clicks below.
    const std::size_t reports = Fake.errors.Reports.size();
    const std::string input = MakeFile("clip.mp3", 3000);
    // Queues the file list the fake open dialog returns when F2 opens it.
    Fake.dialogs.NextFiles.push_back(std::vector<std::string>{input});

    QTest::keyClick(&MainForm(), Qt::Key_F2);
    ASSERT_EQ(Fake.dialogs.Filters.size(), 1u);
    QTreeView* Lv = Find<QTreeView>("Lv");
    EXPECT_EQ(RowCount(Lv), 1);

    QTest::keyClick(&MainForm(), Qt::Key_F5);
    // F5, the hidden action's F6 and ToolButton4 each play one sound, so the count rises by one
    // per command.
    EXPECT_EQ(Fake.sound.Played.size(), 1u);
    QTest::keyClick(&MainForm(), Qt::Key_F6);
    EXPECT_EQ(Fake.sound.Played.size(), 2u);
    QTest::mouseClick(Find<QToolButton>("ToolButton4"), Qt::LeftButton);
    EXPECT_EQ(Fake.sound.Played.size(), 3u);

    // F4 selects every row, and F3 then deletes the selection, emptying the list.
    QTest::keyClick(&MainForm(), Qt::Key_F4);
    EXPECT_TRUE(RowSelected(Lv, 0));
    QTest::keyClick(&MainForm(), Qt::Key_F3);
    EXPECT_EQ(RowCount(Lv), 0);

    // Delete deletes as F3 does, with the list or the window focused.
    for (QWidget* target : {static_cast<QWidget*>(&MainForm()), static_cast<QWidget*>(Lv)}) {
        // The same path is picked twice and both picks become rows, so the Delete key below must
        // remove two selected rows.
        Fake.dialogs.NextFiles.push_back(std::vector<std::string>{input, input});
        QTest::keyClick(&MainForm(), Qt::Key_F2);
        ASSERT_EQ(RowCount(Lv), 2);
        QTest::keyClick(&MainForm(), Qt::Key_F4);
        QTest::keyClick(target, Qt::Key_Delete);
        EXPECT_EQ(RowCount(Lv), 0);
    }
    EXPECT_EQ(Fake.errors.Reports.size(), reports);
}

// Silver, grey, only as dark as the window's colour needs for reading it, and black.
TEST_F(MainFormMenu, CompanyLabelHasAnIdleAndAHoverStyle) {
    StartAndShow();
    Find<QAction>("MenuDefault")->trigger();
    QLabel* Label2 = Find<QLabel>("Label2");
    const QColor window = QApplication::palette().color(QPalette::Window);
    const auto expectIdle = [Label2, window] {
        const QColor idle = Label2->palette().color(QPalette::WindowText);
        // The idle colour is the silver value adjusted for the window colour, must stay a grey
        // with equal channels, and must reach the readable contrast ratio.
        EXPECT_EQ(idle, ReadableOn(QColor(0xC0, 0xC0, 0xC0), window));
        EXPECT_TRUE(idle.red() == idle.green() && idle.green() == idle.blue());
        EXPECT_GE(ContrastRatio(idle, window), ReadableContrast);
        EXPECT_TRUE(Label2->font().italic());
        EXPECT_FALSE(Label2->font().bold());
        EXPECT_FALSE(Label2->font().underline());
    };
    expectIdle();
    EXPECT_EQ(Label2->font().pixelSize(), 17);

    // Sending a MouseMove straight to the label enters the hover style without moving the real
    // pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), Label2->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Label2, &move);
    EXPECT_EQ(Label2->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(Label2->font().italic());
    EXPECT_TRUE(Label2->font().bold());
    EXPECT_TRUE(Label2->font().underline());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Label2, &leave);
    // A Leave event restores every part of the idle style.
    expectIdle();
}

TEST_F(MainFormMenu, ResizingArrangesTheListTheFaceTheLabelAndThePanel) {
    StartAndShow();
    // The arrangement of the standard look; a skin leaves more room below the list.
    Find<QAction>("MenuDefault")->trigger();
    struct Case {
        int width;
        int height;
    };
    for (const Case c : {Case{528, 397}, Case{800, 600}, Case{601, 455}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        MainForm().resize(c.width, c.height);
        // Lets the resize event be delivered, so the layout has been redone before the geometry is
        // read.
        QApplication::processEvents();
        const QWidget* client = MainForm().centralWidget();
        const QWidget* Lv = Find<QWidget>("Lv");
        // The list keeps an 8-pixel margin on each side and leaves 110 pixels of client height for
        // the margins and the face, label and panel area.
        EXPECT_EQ(Lv->geometry(), QRect(8, 64, client->width() - 16, client->height() - 110));
        EXPECT_EQ(Find<QWidget>("FaceIco")->pos(), QPoint(8, Lv->geometry().bottom() + 1 + 10));
        EXPECT_EQ(Find<QWidget>("Label2")->pos(), QPoint(56, Lv->geometry().bottom() + 1 + 15));
        // The panel is centred with integer division and then raised 30 pixels; at 800x600 this
        // gives ((800-465)/2, (600-353)/2-30) = (167, 93).
        EXPECT_EQ(Find<QWidget>("Panel1")->pos(),
                  QPoint((c.width - 465) / 2, (c.height - 353) / 2 - 30));
    }
    EXPECT_EQ(Find<QWidget>("Panel1")->size(), QSize(465, 353));
    MainForm().resize(528, 397);
    QApplication::processEvents();
    // At the minimum size of 528x397, the result is (63/2, 44/2-30) = (31, -8), above the client
    // area.
    EXPECT_EQ(Find<QWidget>("Panel1")->pos(), QPoint(31, -8));
    // Lifted that far, the panel lies over the tool bar, not under it.
    const QObjectList& stacking = MainForm().centralWidget()->children();
    // Children later in the list paint over earlier ones, so the panel must come after the tool
    // bar.
    EXPECT_GT(stacking.indexOf(Find<QWidget>("Panel1")),
              stacking.indexOf(Find<QWidget>("ToolBar1")));
}

} // namespace

namespace {

TEST(MainFormTimers, AllThreeAreOffWithTheirIntervals) {
    FakePlatform fake;
    Platform services = fake.Services();
    // The folder does not exist, so the form is built without any files from a program folder.
    TMainForm form(services, "/nonexistent/");
    const std::pair<const char*, int> timers[] = {
        {"Timer2", 10}, {"SkinTimer", 100}, {"TimerSplash", 1000}};
    // All three timers exist with their intervals and none is running right after construction.
    for (const auto& [name, interval] : timers) {
        const QTimer* timer = form.findChild<QTimer*>(name);
        ASSERT_NE(timer, nullptr) << name;
        EXPECT_EQ(timer->interval(), interval) << name;
        EXPECT_FALSE(timer->isActive()) << name;
    }
    EXPECT_EQ(form.State().ProgramFolder, "/nonexistent/");
    // Without a skin choice file the first-run skin is asked for.
    EXPECT_EQ(form.State().SkinName, "1");
    for (int i = 1; i <= 8; ++i) {
        const QLabel* image = form.findChild<QLabel*>(QString("Image%1").arg(i));
        ASSERT_NE(image, nullptr) << i;
        // The eight image labels are built hidden, each 105 by 105 pixels.
        EXPECT_TRUE(image->isHidden());
        EXPECT_EQ(image->size(), QSize(105, 105));
    }
}

} // namespace
