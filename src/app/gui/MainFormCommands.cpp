// The main window's menu and tool bar.

#include "app/gui/Unit1.h"

#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

namespace {

using Handler = void (TMainForm::*)();

} // namespace

// Every menu, action and separator gets an object name, which is how other code finds them, e.g.
// the language switch looks up MenuLanguage0 to MenuLanguage4. Each action's triggered signal runs
// its member handler through RunCommand.
void TMainForm::CreateMainMenu() {
    QMenuBar* MainMenu = menuBar();
    MainMenu->setObjectName("MainMenu");
    // parent is either the menu bar or a submenu; anything that is not a QMenuBar is taken to be a
    // QMenu.
    auto submenu = [](QWidget* parent, const char* name, const char* caption) {
        auto* menu = new QMenu(QString::fromUtf8(caption), parent);
        menu->setObjectName(name);
        if (auto* bar = qobject_cast<QMenuBar*>(parent)) {
            bar->addMenu(menu);
        } else {
            static_cast<QMenu*>(parent)->addMenu(menu);
        }
        return menu;
    };
    // key 0 gives no shortcut and a negative image no icon; images are indexes into IcoList.
    // handler is captured by value, so the skin and language tables need not outlive this call.
    auto item = [this](QMenu* menu, const char* name, const char* caption, int key, int image,
                       Handler handler) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        if (key != 0) {
            action->setShortcut(QKeySequence(key));
        }
        if (image >= 0) {
            action->setIcon(IcoList.Icon(image));
        }
        connect(action, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
        return action;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(name);
    };

    QMenu* File1 = submenu(MainMenu, "File1", "文件");
    item(File1, "AddFile1", "添加文件", Qt::Key_F2, 3, &TMainForm::AddFile1Click);
    // Kept as a member so the content check can switch deleting off while it runs.
    DeleteFile1 =
        item(File1, "DeleteFile1", "删除文件", Qt::Key_F3, 4, &TMainForm::Deletefile1Click);
    // Delete as well, the key a queue's rows are deleted with elsewhere; the menu shows F3.
    DeleteFile1->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::Key_Delete)});
    separator(File1, "N2");
    item(File1, "Close1", "退出", 0, -1, &TMainForm::Close1Click);

    QMenu* Edit1 = submenu(MainMenu, "Edit1", "编辑");
    item(Edit1, "SelectAll1", "全部选择", Qt::Key_F4, -1, &TMainForm::SelectAll1Click);
    item(Edit1, "InvertSelection1", "转化选择", 0, -1, &TMainForm::InvertSelection1Click);

    QMenu* Control1 = submenu(MainMenu, "Control1", "工具");
    item(Control1, "menuFix", "修复", Qt::Key_F5, 5, &TMainForm::menuFixClick);
    QAction* ConverttoWave1 = item(Control1, "ConverttoWave1", "转换为 Wave", Qt::Key_F6, 8,
                                   &TMainForm::ConverttoWave1Click);
    // Never shown; a hidden item's shortcut would be switched off with it, so F6 gets its own.
    ConverttoWave1->setVisible(false);
    // The shortcut copies the action's key, so the F6 given to item above is the only place it is
    // set.
    auto* convertKey = new QShortcut(ConverttoWave1->shortcut(), this);
    convertKey->setObjectName("ConverttoWave1Shortcut");
    connect(convertKey, &QShortcut::activated, this,
            [this] { RunCommand(&TMainForm::ConverttoWave1Click); });
    item(Control1, "menuRetryFailed", "重试失败的文件", 0, -1, &TMainForm::menuRetryFailedClick);
    item(Control1, "menuCheck", "检查内容", Qt::Key_F7, 9, &TMainForm::menuCheckClick);
    menuSaveReport =
        item(Control1, "menuSaveReport", "保存报告", 0, -1, &TMainForm::menuSaveReportClick);
    // Starts off; CheckEnded turns it on only when the check left a non-empty report.
    menuSaveReport->setEnabled(false);
    item(Control1, "menuRepair", "修复损坏文件", Qt::Key_F8, 10, &TMainForm::menuRepairClick);
    item(Control1, "menuChooseReference", "选择参考文件…", 0, -1,
         &TMainForm::menuChooseReferenceClick);

    QMenu* Option1 = submenu(MainMenu, "Option1", "选项");
    item(Option1, "Preferences1", "偏爱...", Qt::Key_F9, 7, &TMainForm::Preferences1Click);
    QMenu* MenuSkin1 = submenu(Option1, "MenuSkin1", "皮肤");
    // One plain, uncheckable item for each skin, each with its own handler.
    const struct {
        const char* name;
        const char* caption;
        Handler handler;
    } skins[] = {
        {"MenuDefault", "默认", &TMainForm::MenuDefaultClick},
        {"MenuLonghorn", "Longhorn", &TMainForm::MenuLonghornClick},
        {"MenuMacOS", "MacOS", &TMainForm::MenuMacOSClick},
        {"MenuMP10", "MP10", &TMainForm::MenuMP10Click},
        {"MenuMSN", "MSN", &TMainForm::MenuMSNClick},
        {"MenuRealOne", "RealOne", &TMainForm::MenuRealOneClick},
        {"MenuOneOrange", "OneOrange", &TMainForm::MenuOneOrangeClick},
        {"MenuSportsOrange", "SportsOrange", &TMainForm::MenuSportsOrangeClick},
        {"MenuXPBlue", "XPBlue", &TMainForm::MenuXPBlueClick},
        {"MenuXPOrange", "XPOrange", &TMainForm::MenuXPOrangeClick},
        {"MenuOtherSkin", "Other Skin", &TMainForm::MenuOtherSkinClick},
    };
    for (const auto& skin : skins) {
        item(MenuSkin1, skin.name, skin.caption, 0, -1, skin.handler);
    }
    QMenu* MenuLanguage = submenu(Option1, "MenuLanguage", "语音");
    // The menu and its items stay hidden, with empty captions, until the language switch's
    // SetUpMenu shows and names those the edition has.
    MenuLanguage->menuAction()->setVisible(false);
    const Handler languages[] = {&TMainForm::MenuLanguage0Click, &TMainForm::MenuLanguage1Click,
                                 &TMainForm::MenuLanguage2Click, &TMainForm::MenuLanguage3Click,
                                 &TMainForm::MenuLanguage4Click};
    // 5 is the length of languages. The items are checkable so the switch can mark the current
    // language.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "MenuLanguage" + std::to_string(i);
        QAction* language = item(MenuLanguage, name.c_str(), "", 0, -1, languages[i]);
        language->setCheckable(true);
        language->setVisible(false);
    }

    QMenu* Help = submenu(MainMenu, "Help", "帮助");
    MenuContent = item(Help, "MenuContent", "连接", Qt::Key_F1, 2, &TMainForm::MenuContentClick);
    item(Help, "Homepage1", "网页", 0, 0, &TMainForm::Homepage1Click);
    item(Help, "EMail1", "邮箱", 0, 1, &TMainForm::EMail1Click);
    separator(Help, "N1");
    item(Help, "More3", "更多软件", 0, -1, &TMainForm::More3Click);
    item(Help, "About", "关于", 0, -1, &TMainForm::AboutClick);
}

// A plain child of the central widget placed at its top left, not a docked tool bar. Its width is
// the central widget's width at this call, and 57 px holds the 55 x 54 buttons around 48 px icons.
void TMainForm::CreateToolBar() {
    ToolBar1 = new QToolBar(centralWidget());
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setGeometry(0, 0, centralWidget()->width(), 57);
    ToolBar1->setFixedHeight(57);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(48, 48));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The object name goes on the button widget the tool bar makes for the action, not on the
    // action; images are indexes into BigIcoList.
    auto button = [this](const char* name, const char* hint, int image, Handler handler) {
        auto* action = new QAction(BigIcoList.Icon(image), QString(), ToolBar1);
        action->setToolTip(QString::fromUtf8(hint));
        ToolBar1->addAction(action);
        QWidget* widget = ToolBar1->widgetForAction(action);
        widget->setObjectName(name);
        widget->setFixedSize(55, 54);
        connect(action, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
        return action;
    };
    // Separators are named the same way and held to 8 px wide.
    auto separator = [this](const char* name) {
        QWidget* widget = ToolBar1->widgetForAction(ToolBar1->addSeparator());
        widget->setObjectName(name);
        widget->setFixedWidth(8);
    };

    button("ToolButton1", "添加媒体文件", 3, &TMainForm::AddFile1Click);
    button("ToolButton2", "删除媒体文件", 4, &TMainForm::Deletefile1Click);
    separator("ToolButton6");
    button("ToolButton4", "开始检查修复", 5, &TMainForm::menuFixClick);
    button("ToolCheck", "检查内容", 8, &TMainForm::menuCheckClick);
    button("ToolRepair", "修复损坏文件", 9, &TMainForm::menuRepairClick);
    // Hidden like the Convert to Wave menu item; F6 stays its only way in.
    button("ToolButton8", "", 7, &TMainForm::ConverttoWave1Click)->setVisible(false);
    separator("ToolButton3");
    button("ToolButton5", "偏爱", 6, &TMainForm::Preferences1Click);
    separator("ToolButton7");
    button("ToolHomepage", "", 0, &TMainForm::ToolHomepageClick);
    button("ToolEmail", "", 1, &TMainForm::ToolEmailClick);
    ToolContent = button("ToolContent", "", 2, &TMainForm::MenuContentClick);
}
