/*
 * Exercises skin switching through the program's menu actions, the other-skin dialog and the saved
 * choice file, mostly against a fake engine whose settings, loaded file, active flag, refresh
 * count and file history the tests read back. The Skins fixture writes small style sheets into the
 * test folder's skins directory, reads the saved choice through an INI reader, and drives the
 * dialog from inside a modal-answer callback because the dialog runs modally. NewReports keeps a
 * cursor into the fake error log, so each call returns only the reports added since the previous
 * call. SkinsCancelled repeats one preview scenario for three ways of dismissing the dialog, and
 * SkinnedWindows swaps in the real Qt engine to check which windows' style sheets carry a skin's
 * marker comment.
 */
#include "app/gui/Unit1.h"
#include "app/gui/UnitSplash.h"
#include "platform/gui/QtSkinEngine.h"
#include "settings/IniFiles32.h"
#include "settings/gui/Unit2.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"
#include "ui/SkinChoice.h"
#include "ui/gui/UnitAbout.h"
#include "ui/gui/UnitMore.h"
#include "ui/gui/UnitOtherSkin.h"
#include "ui/gui/UnitThank.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>

namespace {

// Ways to end the dialog, passed to InDialog as its close argument; PressCancel is also one of the
// parameters of the cancel scenario.
void PressOK(TFormOtherSkin& dialog) {
    dialog.ButtonOK->click();
}
void PressCancel(TFormOtherSkin& dialog) {
    dialog.ButtonCancel->click();
}

class Skins : public ProgramFixture {
protected:
    void MakeSkin(const std::string& name) const {
        std::ofstream(Folder.Path("skins/" + name + ".ssk"), std::ios::binary)
            << "/* Velmora skin: " << name << " */\nQWidget { color: #102030; } /* " << name
            << " */\n";
    }
    void MakeSkins(std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            MakeSkin(name);
        }
    }
    std::string SkinPath(const std::string& name) const {
        return Folder.Path("skins/" + name + ".ssk");
    }
    // The name depends on the edition's short name held by the main form, so this can only be
    // called after Start.
    std::string ChoiceFile() const {
        return SkinChoiceFilePath(Folder.Folder(), MainForm().State().EditionProfile.ShortName);
    }
    // The saved choice, or "(none)" when nothing was saved.
    std::string SavedChoice() const {
        // Checking for the file first means both a missing file and a missing skinfile key in
        // section data give "(none)".
        if (!std::filesystem::exists(ChoiceFile())) {
            return "(none)";
        }
        return TIniFile32(ChoiceFile()).ReadString("data", "skinfile", "(none)");
    }
    // The error reports since the test last took them; the missing face icons of the test
    // folder are always reported at start.
    std::vector<std::string> NewReports() {
        std::vector<std::string> reports;
        for (std::size_t i = m_reportsSeen; i < Fake.errors.Reports.size(); ++i) {
            // Reports mentioning SystemIco are the start-up icon reports, which every test would
            // otherwise see.
            if (Fake.errors.Reports[i].find("SystemIco") == std::string::npos) {
                reports.push_back(Fake.errors.Reports[i]);
            }
        }
        // The cursor moves past the filtered reports too, so a second call with no new errors
        // returns an empty list.
        m_reportsSeen = Fake.errors.Reports.size();
        return reports;
    }
    // The dialog exists as soon as the program has started, so its list can be read without
    // opening it.
    TFormOtherSkin& Dialog() const { return *Program->Windows().FormOtherSkin; }
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < Dialog().ListBox1->count(); ++i) {
            rows << Dialog().ListBox1->item(i)->text();
        }
        return rows;
    }
    void ClickRow(const QString& text) const {
        QListWidget* list = Dialog().ListBox1;
        // findItems with MatchExactly needs the whole row text, and the ASSERT only returns from
        // this helper, not from the calling test.
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        // Scrolling first keeps the row's rectangle inside the viewport, so the click lands on it
        // the way a user's click would rather than setting the selection directly.
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
    }
    // Clicks each row and waits long enough for the preview timer to apply it.
    void ClickRowsSlowly(const QStringList& rows) const {
        for (const QString& row : rows) {
            ClickRow(row);
            QTest::qWait(250);
        }
    }
    // Opens the other-skin dialog; inside it, runs the actions and then closes it with close.
    void InDialog(const std::function<void()>& actions,
                  const std::function<void(TFormOtherSkin&)>& close) {
        // The callback runs while the dialog is up as a modal window, so the actions and the
        // closing both happen inside it; the trigger below is what opens the dialog.
        ModalAnswer answer([&](QWidget*) {
            actions();
            close(Dialog());
        });
        Find<QAction>("MenuOtherSkin")->trigger();
        // Answered shows that a modal window did appear; anything in Unexpected is joined into the
        // failure message.
        ASSERT_TRUE(answer.Answered());
        EXPECT_TRUE(answer.Unexpected().isEmpty()) << answer.Unexpected().join(", ").toStdString();
    }

private:
    // Index into Fake.errors.Reports up to which NewReports has already looked.
    std::size_t m_reportsSeen = 0;
};

// The engine's settings are checked right after Start, without showing the main window.
TEST_F(Skins, TheEngineIsFixedOnTheMainWindow) {
    Start();
    EXPECT_EQ(Fake.skins.Settings.DisabledTag, 9999);
    EXPECT_TRUE(Fake.skins.Settings.SkinAllForms);
    EXPECT_TRUE(Fake.skins.Settings.SkinDialogs);
}

// The "1" file is written as well, since it is the skin loaded at first start.
TEST_F(Skins, EachMenuItemAppliesItsSkin) {
    MakeSkins({"1", "Longhorn", "MacOS", "MP10", "MSN", "RealOne", "OneOrange", "SportsOrange",
               "XPBlue", "XPOrange"});
    StartAndShow();
    const std::pair<const char*, const char*> items[] = {
        {"MenuLonghorn", "Longhorn"},
        {"MenuMacOS", "MacOS"},
        {"MenuMP10", "MP10"},
        {"MenuMSN", "MSN"},
        {"MenuRealOne", "RealOne"},
        {"MenuOneOrange", "OneOrange"},
        {"MenuSportsOrange", "SportsOrange"},
        {"MenuXPBlue", "XPBlue"},
        {"MenuXPOrange", "XPOrange"},
    };
    // Each round resets to Default first, so every menu item starts from a switched-off engine and
    // must switch it on again with exactly one refresh.
    for (const auto& [item, skin] : items) {
        Find<QAction>("MenuDefault")->trigger();
        EXPECT_FALSE(Fake.skins.IsActive) << item;
        const int refreshes = Fake.skins.Refreshes;
        Find<QAction>(item)->trigger();
        EXPECT_EQ(MainForm().State().SkinName, skin);
        EXPECT_EQ(Fake.skins.SkinFiles.back(), SkinPath(skin));
        EXPECT_EQ(Fake.skins.LoadedFile, SkinPath(skin));
        EXPECT_TRUE(Fake.skins.IsActive) << item;
        EXPECT_EQ(Fake.skins.Refreshes, refreshes + 1) << item;
    }
    EXPECT_TRUE(NewReports().empty());
}

// Default only switches the engine off: no file is added to the history, and the engine still
// names MSN as its file.
TEST_F(Skins, DefaultSwitchesOffAndKeepsTheLastFile) {
    MakeSkins({"1", "MSN"});
    StartAndShow();
    Find<QAction>("MenuMSN")->trigger();
    const std::size_t files = Fake.skins.SkinFiles.size();
    Find<QAction>("MenuDefault")->trigger();
    EXPECT_EQ(MainForm().State().SkinName, "Default");
    EXPECT_FALSE(Fake.skins.IsActive);
    EXPECT_EQ(Fake.skins.SkinFiles.size(), files);
    EXPECT_EQ(Fake.skins.SkinFile(), SkinPath("MSN"));
}

// Only "Default" as written means no skin; "default" names a skin file like any other.
TEST_F(Skins, LowerCaseDefaultIsASkinName) {
    MakeSkins({"default"});
    // A first start tells the name of the edition's choice file.
    Start();
    const std::string choiceFile = ChoiceFile();
    EXPECT_EQ(choiceFile,
              Folder.Path(MainForm().State().EditionProfile.ShortName + "_skinfile.ini"));
    // The first run ends before the choice file is written by hand, and the fake engine is
    // replaced so the second start is checked against a clean record.
    Program.reset();
    std::ofstream(choiceFile) << "[data]\nskinfile=default\n";
    Fake.skins = FakeSkinEngine();
    Start();
    EXPECT_EQ(MainForm().State().SkinName, "default");
    EXPECT_EQ(Fake.skins.LoadedFile, SkinPath("default"));
    EXPECT_TRUE(Fake.skins.IsActive);
}

// With only "1" on disk, MacOS has no file: the state takes the new name, yet the engine switches
// back on with "1", which Default had switched off, and no error is reported.
TEST_F(Skins, AnUnknownNameKeepsTheLastSkinSwitchedOn) {
    MakeSkins({"1"});
    StartAndShow();
    Find<QAction>("MenuDefault")->trigger();
    Find<QAction>("MenuMacOS")->trigger();
    EXPECT_EQ(MainForm().State().SkinName, "MacOS");
    EXPECT_EQ(Fake.skins.LoadedFile, SkinPath("1"));
    EXPECT_TRUE(Fake.skins.IsActive);
    EXPECT_TRUE(NewReports().empty());
}

// No choice file exists until the main window closes, so SavedChoice gives "(none)" before the
// close and "1" after it.
TEST_F(Skins, FirstStartShowsSkinOneAndCloseSavesIt) {
    MakeSkins({"1"});
    StartAndShow();
    EXPECT_EQ(MainForm().State().SkinName, "1");
    EXPECT_EQ(Fake.skins.LoadedFile, SkinPath("1"));
    EXPECT_TRUE(Fake.skins.IsActive);
    EXPECT_EQ(SavedChoice(), "(none)");
    MainForm().close();
    EXPECT_EQ(SavedChoice(), "1");
}

TEST_F(Skins, TheChoiceSavedAtCloseIsReadAtTheNextStart) {
    MakeSkins({"1", "XPBlue"});
    StartAndShow();
    Find<QAction>("MenuXPBlue")->trigger();
    MainForm().close();
    Program.reset();
    Fake.skins = FakeSkinEngine();
    StartAndShow();
    EXPECT_EQ(MainForm().State().SkinName, "XPBlue");
    EXPECT_EQ(Fake.skins.LoadedFile, SkinPath("XPBlue"));
}

// The program is destroyed without closing the main window, and the choice file is never written.
TEST_F(Skins, AChoiceNotFollowedByACloseIsNotRemembered) {
    MakeSkins({"1", "XPBlue"});
    StartAndShow();
    Find<QAction>("MenuXPBlue")->trigger();
    const std::string choiceFile = ChoiceFile();
    Program.reset();
    EXPECT_FALSE(std::filesystem::exists(choiceFile));
}

// The fake engine rejects text that is not a style sheet; the exact message is reported, the
// engine stays off, and the name is still kept and saved on close.
TEST_F(Skins, AnUnreadableSkinAtStartIsReportedAndItsNameKept) {
    std::ofstream(SkinPath("1")) << "not a style sheet at all";
    StartAndShow();
    EXPECT_EQ(NewReports(), std::vector<std::string>{"Failed to read skin file!"});
    EXPECT_FALSE(Fake.skins.IsActive);
    EXPECT_EQ(MainForm().State().SkinName, "1");
    MainForm().close();
    EXPECT_EQ(SavedChoice(), "1");
}

TEST_F(Skins, AnUnreadableSkinFromTheMenuIsReportedAndTheOldOneStays) {
    MakeSkins({"1"});
    // A directory at MSN's skin path makes the file unreadable, so loading fails while "1" stays
    // loaded, even though the state already names MSN.
    std::filesystem::create_directory(SkinPath("MSN"));
    StartAndShow();
    Find<QAction>("MenuMSN")->trigger();
    EXPECT_EQ(NewReports(), std::vector<std::string>{"Failed to read skin file!"});
    EXPECT_EQ(Fake.skins.LoadedFile, SkinPath("1"));
    EXPECT_EQ(MainForm().State().SkinName, "MSN");
}

// Exactly one report names the missing skins folder; the window still shows, and the empty dialog
// opens and closes without any further report.
TEST_F(Skins, WithoutASkinsFolderTheListStaysEmptyAndStartGoesOn) {
    std::filesystem::remove(Folder.Path("skins"));
    StartAndShow();
    const std::vector<std::string> reports = NewReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(Folder.Path("skins")), std::string::npos) << reports[0];
    EXPECT_TRUE(MainForm().isVisible());
    EXPECT_EQ(Dialog().ListBox1->count(), 0);
    InDialog([] {}, PressOK);
    EXPECT_TRUE(NewReports().empty());
}

// Expected rows: a fixed Default row first, then the file names without their extension in the
// order shown, with readme.txt left out; the file named Default gets a row of its own.
TEST_F(Skins, TheDialogListsTheSkinsOnceDefaultFirst) {
    MakeSkins({"xpblue", "1", "Default", "MSN", "Longhorn"});
    std::ofstream(Folder.Path("skins/readme.txt")) << "x";
    Start();
    // The list is built at start, so a file written after Start must not appear.
    MakeSkin("Added later");
    EXPECT_EQ(Rows(), QStringList({"Default", "1", "Default", "Longhorn", "MSN", "xpblue"}));
}

TEST_F(Skins, TheDialogLooksAsDesigned) {
    Start();
    TFormOtherSkin& dialog = Dialog();
    EXPECT_EQ(dialog.windowTitle(), "其他皮肤");
    EXPECT_EQ(dialog.size(), QSize(313, 312));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.Panel1->height(), 265);
    EXPECT_EQ(dialog.Panel1->y(), 0);
    EXPECT_EQ(dialog.ListBox1->size(), QSize(281, 169));
    EXPECT_EQ(dialog.Label1->text(), "如何获取其他皮肤?");
    EXPECT_EQ(dialog.Label2->text(), "超过30款皮肤风格等着你选择");
    EXPECT_EQ(dialog.ButtonSkin->text(), "更多皮肤");
    EXPECT_EQ(dialog.ButtonOK->text(), "确定");
    EXPECT_TRUE(dialog.ButtonOK->isDefault());
    EXPECT_EQ(dialog.ButtonCancel->text(), "取消");
}

// A named way of dismissing the dialog; Name labels each instantiated test and is what PrintTo
// writes in failure output.
struct Closing {
    const char* Name;
    std::function<void(TFormOtherSkin&)> Close;
};

void PrintTo(const Closing& closing, std::ostream* out) {
    *out << closing.Name;
}

class SkinsCancelled : public Skins, public testing::WithParamInterface<Closing> {};

// Each click previews: the state takes the row's name and the engine is on except for Default;
// after dismissal the MacOS skin from before comes back.
TEST_P(SkinsCancelled, PreviewsEachRowThenRestoresTheSkinFromBefore) {
    MakeSkins({"1", "MSN", "MacOS", "RealOne"});
    StartAndShow();
    Find<QAction>("MenuMacOS")->trigger();
    const std::size_t before = Fake.skins.SkinFiles.size();
    std::vector<std::string> previewed;
    InDialog(
        [&] {
            for (const char* row : {"MSN", "Default", "RealOne"}) {
                ClickRowsSlowly({row});
                previewed.push_back(MainForm().State().SkinName);
                EXPECT_EQ(Fake.skins.IsActive, std::string(row) != "Default") << row;
            }
        },
        GetParam().Close);
    EXPECT_EQ(previewed, (std::vector<std::string>{"MSN", "Default", "RealOne"}));
    EXPECT_EQ(MainForm().State().SkinName, "MacOS");
    EXPECT_EQ(Fake.skins.LoadedFile, SkinPath("MacOS"));
    EXPECT_TRUE(Fake.skins.IsActive);
    EXPECT_FALSE(Dialog().Accepted);
    // The history since before holds MSN, RealOne and then MacOS: the Default preview adds no
    // file, and the restore loads MacOS again.
    const std::vector<std::string> files(Fake.skins.SkinFiles.begin() + before,
                                         Fake.skins.SkinFiles.end());
    EXPECT_EQ(files,
              (std::vector<std::string>{SkinPath("MSN"), SkinPath("RealOne"), SkinPath("MacOS")}));
    // The preview timer must be stopped once the dialog is gone.
    EXPECT_FALSE(MainForm().findChild<QTimer*>("SkinTimer")->isActive());
}

// Cancel button, Escape sent to the list, and close() as from the title bar must all count as not
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Ways, SkinsCancelled,
    testing::Values(Closing{"CancelButton", &PressCancel},
                    Closing{"Escape",
                            [](TFormOtherSkin& dialog) {
                                QTest::keyClick(dialog.ListBox1, Qt::Key_Escape);
                            }},
                    Closing{"TitleBar", [](TFormOtherSkin& dialog) { dialog.close(); }}),
    [](const testing::TestParamInfo<Closing>& testCase) { return testCase.param.Name; });

// OK keeps the last previewed row, and that row becomes the choice saved on close.
TEST_F(Skins, OKKeepsTheLastPreview) {
    MakeSkins({"1", "MSN", "MacOS", "RealOne"});
    StartAndShow();
    InDialog([&] { ClickRowsSlowly({"MSN", "MacOS", "RealOne"}); }, PressOK);
    EXPECT_TRUE(Dialog().Accepted);
    EXPECT_EQ(MainForm().State().SkinName, "RealOne");
    EXPECT_EQ(Fake.skins.LoadedFile, SkinPath("RealOne"));
    MainForm().close();
    EXPECT_EQ(SavedChoice(), "RealOne");
}

TEST_F(Skins, ARowClickedJustBeforeOKIsTheOneKept) {
    MakeSkins({"1", "MSN"});
    StartAndShow();
    // OK follows the click with no wait, so the clicked row is kept even when no preview has run.
    InDialog([&] { ClickRow("MSN"); }, PressOK);
    EXPECT_EQ(MainForm().State().SkinName, "MSN");
    EXPECT_EQ(Fake.skins.LoadedFile, SkinPath("MSN"));
}

// Only files loaded are counted here, so a Default preview would not count at all.
TEST_F(Skins, TheSameRowTwicePreviewsOnce) {
    MakeSkins({"1", "MSN"});
    StartAndShow();
    std::size_t previews = 0;
    InDialog(
        [&] {
            const std::size_t before = Fake.skins.SkinFiles.size();
            ClickRowsSlowly({"MSN", "MSN"});
            // Home and End move the highlight to the first row and back to MSN, the last row,
            // before the wait, and the same row must not be loaded again.
            QTest::keyClick(Dialog().ListBox1, Qt::Key_Home);
            QTest::keyClick(Dialog().ListBox1, Qt::Key_End);
            QTest::qWait(250);
            previews = Fake.skins.SkinFiles.size() - before;
        },
        PressOK);
    EXPECT_EQ(previews, 1u);
}

// Left to us: every opening starts afresh, so clicking the row highlighted from last time
// previews it again.
TEST_F(Skins, EveryOpeningPreviewsItsFirstClick) {
    MakeSkins({"1", "MSN"});
    StartAndShow();
    InDialog([&] { ClickRowsSlowly({"MSN"}); }, PressCancel);
    EXPECT_EQ(MainForm().State().SkinName, "1");
    InDialog(
        [&] {
            EXPECT_TRUE(Dialog().SelectedSkin.empty());
            EXPECT_TRUE(Dialog().PreviewedSkin.empty());
            ClickRowsSlowly({"MSN"});
            EXPECT_EQ(MainForm().State().SkinName, "MSN");
        },
        PressOK);
    EXPECT_EQ(MainForm().State().SkinName, "MSN");
}

// The preview timer is started when the dialog opens and stopped when it closes.
TEST_F(Skins, TheTimerRunsOnlyWhileTheDialogIsOpen) {
    StartAndShow();
    const QTimer* timer = MainForm().findChild<QTimer*>("SkinTimer");
    EXPECT_FALSE(timer->isActive());
    bool runningInside = false;
    InDialog([&] { runningInside = timer->isActive(); }, PressCancel);
    EXPECT_TRUE(runningInside);
    EXPECT_FALSE(timer->isActive());
}

// The button opens one page through the fake shell; only its host and path are checked, and the
// dialog must still be visible afterwards.
TEST_F(Skins, MoreSkinsOpensTheDownloadPageAndTheDialogStays) {
    StartAndShow();
    bool stillOpen = false;
    InDialog(
        [&] {
            Dialog().ButtonSkin->click();
            stillOpen = Dialog().isVisible();
        },
        PressCancel);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(Fake.shell.Opened.size(), 1u);
    const QUrl page(QString::fromStdString(Fake.shell.Opened[0]));
    EXPECT_EQ(page.host(), "www.example.com");
    EXPECT_EQ(page.path(), "/skin/index.htm");
}

// The Lv list is 130 pixels shorter than the client area while a skin is on and 110 while it is
// off; XPBlue has no file, so "1" switches back on and the list shrinks again.
TEST_F(Skins, TheLowerControlsFollowTheSkinState) {
    MakeSkins({"1"});
    StartAndShow();
    const QWidget* client = MainForm().centralWidget();
    const QTreeView* list = Find<QTreeView>("Lv");
    EXPECT_EQ(list->height(), client->height() - 130);
    Find<QAction>("MenuDefault")->trigger();
    EXPECT_EQ(list->height(), client->height() - 110);
    Find<QAction>("MenuXPBlue")->trigger();
    EXPECT_EQ(list->height(), client->height() - 130);
}

// With the real engine: what the windows show.
class SkinnedWindows : public Skins {
protected:
    // The fixture's engine pointer is set before any Start, so the program is built with the real
    // engine.
    SkinnedWindows() { ProgramFixture::Skins = &m_engine; }
    // The windows go before the engine they were skinned by.
    ~SkinnedWindows() override { Program.reset(); }
    // Walks from the widget up through its parents, so a sheet set on a window counts for every
    // child inside it.
    static bool Shows(const QWidget* widget, const std::string& name) {
        for (; widget; widget = widget->parentWidget()) {
            if (widget->styleSheet().contains(QString::fromStdString("/* " + name + " */"))) {
                return true;
            }
        }
        return false;
    }

private:
    QtSkinEngine m_engine;
};

// The six windows listed show "1" at start while the splash never gets a sheet; after Default,
// neither MainForm nor Form2 still carries the MSN marker.
TEST_F(SkinnedWindows, EveryWindowButTheSplashShowsTheSkin) {
    MakeSkins({"1", "MSN"});
    StartAndShow();
    const TProgramWindows& windows = Program->Windows();
    for (const QWidget* window : std::initializer_list<const QWidget*>{
             windows.MainForm, windows.AboutForm, windows.MoreForm, windows.Form2,
             windows.ThankForm, windows.FormOtherSkin}) {
        EXPECT_TRUE(Shows(window, "1")) << window->objectName().toStdString();
    }
    EXPECT_TRUE(windows.FormSplash->styleSheet().isEmpty());
    Find<QAction>("MenuMSN")->trigger();
    EXPECT_TRUE(Shows(windows.Form2, "MSN"));
    EXPECT_TRUE(windows.FormSplash->styleSheet().isEmpty());
    Find<QAction>("MenuDefault")->trigger();
    EXPECT_FALSE(Shows(windows.MainForm, "MSN"));
    EXPECT_FALSE(Shows(windows.Form2, "MSN"));
}

TEST_F(SkinnedWindows, ADialogOpenedLaterShowsTheSkinChosenBefore) {
    MakeSkins({"1", "MSN"});
    StartAndShow();
    Find<QAction>("MenuMSN")->trigger();
    bool skinned = false;
    {
        // The callback inspects whichever modal window comes up, then closes it so the trigger can
        // return.
        ModalAnswer answer([&](QWidget* modal) {
            skinned = Shows(modal, "MSN");
            modal->close();
        });
        Find<QAction>("Preferences1")->trigger();
        ASSERT_TRUE(answer.Answered());
    }
    EXPECT_TRUE(skinned);
}

// The preview is applied to the open dialog's own sheet, and after cancel the dialog shows "1"
// again.
TEST_F(SkinnedWindows, ThePreviewShowsOnTheDialogItself) {
    MakeSkins({"1", "MSN"});
    StartAndShow();
    bool skinned = false;
    InDialog(
        [&] {
            ClickRowsSlowly({"MSN"});
            skinned = Shows(&Dialog(), "MSN");
        },
        PressCancel);
    EXPECT_TRUE(skinned);
    EXPECT_TRUE(Shows(&Dialog(), "1"));
}

} // namespace

// A second sheet must not drop the font that a window gives its lists and text boxes.
TEST_F(SkinnedWindows, ListsAndTextBoxesKeepTheirFontThroughASkinChange) {
    MakeSkins({"1", "MSN"});
    StartAndShow();
    const TProgramWindows& windows = Program->Windows();
    // The windows are shown and the event loop is run once so their widgets are polished before
    // the skin changes.
    windows.ThankForm->show();
    windows.FormOtherSkin->show();
    QTest::qWait(0);
    const std::pair<QWidget*, QAbstractScrollArea*> boxes[] = {
        {windows.ThankForm, windows.ThankForm->Memo1},
        {windows.AboutForm, windows.AboutForm->Memo1},
        {windows.FormOtherSkin, windows.FormOtherSkin->ListBox1},
        {windows.MainForm, Find<QTreeView>("Lv")},
    };
    Find<QAction>("MenuMSN")->trigger();
    QTest::qWait(0);
    // Each box's viewport font family must match its window's font family after the second sheet.
    for (const auto& [window, box] : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->viewport()->font().family().toStdString(),
                  window->font().family().toStdString());
    }
    // The windows are hidden again so they don't stay open.
    windows.FormOtherSkin->hide();
    windows.ThankForm->hide();
}
