/*
 * Checks the fixed layout and contents of the Preferences dialog: window flags, size and font,
 * each named control's class and caption, the page order, the mode lists and colour controls, and
 * that controls fit without overlapping. The last two tests answer the colour dialog through the
 * fake platform. They check how a swatch's stored value relates to the colour offered and
 * returned, and that a disabled Choose button opens no dialog.
 */
#include "PreferencesFixture.h"

#include "settings/gui/ColorSwatch.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using PreferencesWindowTest = PreferencesTest;

TEST_F(PreferencesWindowTest, FixedDialogWithOnlyACloseBox) {
    EXPECT_EQ(Form.objectName(), "Form2");
    EXPECT_EQ(Form.windowTitle(), "偏爱");
    // Equal minimum and maximum sizes keep the dialog from being resized.
    EXPECT_EQ(Form.minimumSize(), QSize(394, 308));
    EXPECT_EQ(Form.maximumSize(), QSize(394, 308));
    const Qt::WindowFlags flags = Form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(Form.font().family(), "宋体");
    EXPECT_EQ(Form.font().pixelSize(), 12);
}

struct Control {
    const char* Name;
    // Compared with the exact meta-object class name, so a subclass of the expected class fails
    // the check.
    const char* Class;
    const char* Caption;
};

const Control Controls[] = {
    {"GroupBox1", "QGroupBox", "当它在视频的文件中找到错误时."},
    {"GroupBox2", "QGroupBox", "当它在音乐的文件中找到错误时."},
    {"GroupBox3", "QGroupBox", "当它在图片的文件中找到错误时."},
    {"GroupBox4", "QGroupBox", ""},
    {"Video1", "QRadioButton", "自动处理 (推荐)"},
    {"Video2", "QRadioButton", "一般"},
    {"Video3", "QRadioButton", "修复"},
    {"Video4", "QRadioButton", "移除"},
    {"Video5", "QRadioButton", "忽略"},
    {"Music1", "QRadioButton", "自动处理 (推荐)"},
    {"Music2", "QRadioButton", "一般"},
    {"Music3", "QRadioButton", "修复"},
    {"Music4", "QRadioButton", "移除"},
    {"Music5", "QRadioButton", "忽略"},
    {"Image1", "QRadioButton", "自动处理 (推荐)"},
    {"Image2", "QRadioButton", "一般"},
    {"Image3", "QRadioButton", "修复"},
    {"Image4", "QRadioButton", "删除"},
    {"Image5", "QRadioButton", "忽略"},
    {"VideoLabel1", "QLabel", "模式:"},
    {"MusicLabel1", "QLabel", "模式:"},
    {"ImageLabel1", "QLabel", "模式:"},
    {"VideoLabel2", "QLabel", "填充颜色:"},
    {"ImageLabel2", "QLabel", "填充颜色:"},
    {"VideoButton", "QPushButton", "选择"},
    {"ImageButton", "QPushButton", "选择"},
    {"RadioButtonNoCreateFile", "QRadioButton", "没有创建文件"},
    {"RadioButtonCreateFile", "QRadioButton", "创建文件"},
    {"OutputDirOption1", "QRadioButton", "跟输入的目录相同"},
    {"OutputDirOption2", "QRadioButton", "输出目录"},
    {"DirectoryBrowse", "QPushButton", "浏览"},
    {"Button2", "QPushButton", "确定"},
    {"Button3", "QPushButton", "取消"},
};

// Group boxes give their title, labels their text, and any other widget is read as a button.
QString CaptionOf(QWidget* widget) {
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    return qobject_cast<QAbstractButton*>(widget)->text();
}

TEST_F(PreferencesWindowTest, ControlsCarryTheirNamesAndCaptions) {
    Form.show();
    for (const Control& control : Controls) {
        SCOPED_TRACE(control.Name);
        QWidget* widget = Find(control.Name);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), control.Class);
        EXPECT_EQ(CaptionOf(widget), control.Caption);
        // Sized to show the whole caption.
        if (qobject_cast<QPushButton*>(widget)) {
            // A push button's caption must be narrower than the button minus 8 pixels, leaving
            // room for its frame; other controls only need at least their size hint.
            EXPECT_LT(widget->fontMetrics().horizontalAdvance(CaptionOf(widget)),
                      widget->width() - 8);
        } else {
            EXPECT_GE(widget->width(), widget->sizeHint().width());
        }
    }
}

TEST_F(PreferencesWindowTest, FourPagesInTheirOrder) {
    auto* tabs = Find<QTabWidget>("PageControl1");
    // Object names do not follow the tab order: TabSheet2 is the last page.
    const std::pair<const char*, const char*> pages[] = {
        {"TabSheet1", "视频"}, {"TabSheet3", "音乐"}, {"TabSheet4", "图片"}, {"TabSheet2", "输出"}};
    ASSERT_EQ(tabs->count(), 4);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(tabs->widget(index)->objectName(), pages[index].first);
        EXPECT_EQ(tabs->tabText(index), pages[index].second);
    }
}

TEST_F(PreferencesWindowTest, ModeBoxesAreFixedListsAndOnlyVideoAndPicturesHaveColours) {
    const std::tuple<const char*, int, bool> pages[] = {
        {"Video", 13, true}, {"Music", 9, false}, {"Image", 2, true}};
    for (const auto& [prefix, modes, hasColor] : pages) {
        SCOPED_TRACE(prefix);
        auto* box = Find<QComboBox>(prefix + QString("Mode"));
        EXPECT_FALSE(box->isEditable());
        ASSERT_EQ(box->count(), modes);
        for (int index = 0; index < modes; ++index) {
            EXPECT_EQ(box->itemText(index), QString("Mode %1").arg(index + 1));
        }
        auto* swatch = Form.findChild<TColorSwatch*>(prefix + QString("Color"));
        EXPECT_EQ(swatch != nullptr, hasColor);
        EXPECT_EQ(Form.findChild<QLabel*>(prefix + QString("Label2")) != nullptr, hasColor);
        EXPECT_EQ(Form.findChild<QPushButton*>(prefix + QString("Button")) != nullptr, hasColor);
        if (swatch) {
            EXPECT_EQ(swatch->size(), QSize(25, 25));
        }
    }
    // The action buttons sit in a borderless panel of their own inside the group box.
    for (const auto& [panel, group, button] :
         {std::tuple{"Panel1", "GroupBox1", "Video3"}, std::tuple{"Panel2", "GroupBox2", "Music3"},
          std::tuple{"Panel3", "GroupBox3", "Image3"}}) {
        EXPECT_EQ(Find(panel)->parentWidget(), Find(group));
        EXPECT_EQ(Find(button)->parentWidget(), Find(panel));
    }
}

// The positions are checked against the fixed 394×308 dialog: the icon at the bottom left, OK left
// of Cancel, and both below the pages.
TEST_F(PreferencesWindowTest, ButtonsAndIconAtTheBottom) {
    auto* ok = Find<QPushButton>("Button2");
    auto* cancel = Find<QPushButton>("Button3");
    QWidget* icon = Find<QLabel>("FaceIco");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(icon->size(), QSize(33, 33));
    EXPECT_LT(icon->x(), 20);
    EXPECT_GT(icon->geometry().bottom(), 290);
    EXPECT_LT(ok->x(), cancel->x());
    EXPECT_GT(cancel->geometry().right(), 370);
    EXPECT_GT(ok->y(), Find("PageControl1")->geometry().bottom());
}

// Every control lies inside its parent, and no two siblings overlap.
TEST_F(PreferencesWindowTest, ControlsFitAndDoNotOverlap) {
    Form.show();
    auto* tabs = Find<QTabWidget>("PageControl1");
    for (int index = 0; index < tabs->count(); ++index) {
        // Each page is made current in turn so that its controls are visible and get checked.
        tabs->setCurrentIndex(index);
        for (QWidget* widget : Form.findChildren<QWidget*>()) {
            // Skips unnamed widgets, hidden ones such as controls on other pages, and direct
            // children of the tab widget.
            if (widget->objectName().isEmpty() || !widget->isVisible() ||
                widget->parentWidget() == tabs) {
                continue;
            }
            SCOPED_TRACE(widget->objectName().toStdString());
            const QRect bounds = widget->parentWidget()->rect();
            EXPECT_TRUE(bounds.contains(widget->geometry()))
                << bounds.width() << "x" << bounds.height();
            for (QWidget* sibling : widget->parentWidget()->findChildren<QWidget*>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                if (sibling != widget && !sibling->objectName().isEmpty() && sibling->isVisible()) {
                    EXPECT_FALSE(widget->geometry().intersects(sibling->geometry()))
                        << sibling->objectName().toStdString();
                }
            }
        }
    }
}

// The swatch value keeps red in its low byte. $FF102030 is offered as (0x30, 0x20, 0x10), and
// 65280 as (0, 255, 0). The first answer is a cancel, so the value keeps its top byte and the
// second click is offered the same colour. RGB (1, 2, 3) is then stored as 0x030201, written as
// 197121.
TEST_F(PreferencesWindowTest, ColourChoiceStartsFromTheSwatchAndCancelChangesNothing) {
    PutOptionIni("[option]\r\nvideo1=1\r\nimage1=1\r\nvideo4=$FF102030\r\nimage4=65280\r\n");
    Form.show();
    auto* video = Find<TColorSwatch>("VideoColor");
    auto* image = Find<TColorSwatch>("ImageColor");
    Fake.dialogs.NextColors = {std::nullopt, QColor(1, 2, 3), QColor(255, 255, 255)};
    Click("VideoButton");
    EXPECT_EQ(video->Color(), std::int32_t(0xFF102030));
    Click("VideoButton");
    EXPECT_EQ(video->Color(), 0x030201);
    Click("ImageButton");
    EXPECT_EQ(image->Color(), 16777215);
    EXPECT_EQ(image->DisplayColor(), QColor(Qt::white));
    EXPECT_EQ(Fake.dialogs.ColorInitials,
              (std::vector<QColor>{QColor(0x30, 0x20, 0x10), QColor(0x30, 0x20, 0x10),
                                   QColor(0, 255, 0)}));
    Form.reject();
    EXPECT_NE(GetOptionIni().find("video4=197121\r\n"), std::string::npos);
    EXPECT_NE(GetOptionIni().find("image4=16777215\r\n"), std::string::npos);
}

TEST_F(PreferencesWindowTest, DisabledChooseButtonAsksForNoColour) {
    // Clicking a disabled button does nothing, so the queued colour is never asked for and the
    // swatch stays 0.
    Form.show(); // automatic handling: the repair options are off
    Fake.dialogs.NextColors = {QColor(9, 9, 9)};
    Click("VideoButton");
    Click("ImageButton");
    EXPECT_TRUE(Fake.dialogs.ColorInitials.empty());
    EXPECT_EQ(Find<TColorSwatch>("VideoColor")->Color(), 0);
}

} // namespace
