/*
 * Tests how languages are applied across the four windows, through the main window's language menu
 * and through ApplyLanguage: which texts change, where the check mark goes, what a missing or
 * unreadable file does, how many items a long list offers and which components the localising walk
 * reaches. The fixture snapshots every text and tooltip, so a test can ask exactly what one
 * application changed, and it finds the menu items by their object names MenuLanguage0 to
 * MenuLanguage4.
 */
#include "InformationFixture.h"
#include "settings/gui/Unit2.h"
#include "ui/gui/LocaliseWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

using Texts = std::map<QString, QString>;

class Language : public InformationFixture {
protected:
    // The four windows in a fixed order, 0 to 3.
    QWidget* Window(int i) const {
        QWidget* windows[] = {&MainForm(), &About(), &More(), &Thank()};
        return windows[i];
    }

    // Every text of the four windows, keyed by window, component and text.
    Texts AllTexts() const {
        Texts texts;
        for (int w = 0; w < 4; ++w) {
            QWidget* window = Window(w);
            const QString prefix = window->objectName() + "/";
            texts[prefix] = window->windowTitle();
            // findChildren walks every descendant, so the snapshot also covers objects the
            // localising walk skips; actions are not widgets, so they get a "text" key but no
            // "hint" key.
            for (QObject* object : window->findChildren<QObject*>()) {
                const QString key = prefix + object->objectName() + "/";
                if (auto* label = qobject_cast<QLabel*>(object)) {
                    texts[key + "text"] = label->text();
                } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
                    texts[key + "text"] = button->text();
                } else if (auto* menu = qobject_cast<QMenu*>(object)) {
                    texts[key + "text"] = menu->title();
                } else if (auto* action = qobject_cast<QAction*>(object)) {
                    texts[key + "text"] = action->text();
                }
                if (auto* widget = qobject_cast<QWidget*>(object)) {
                    texts[key + "hint"] = widget->toolTip();
                }
            }
        }
        return texts;
    }

    // Lists the keys that are new in after or hold another text there; a key missing from after is
    // not reported.
    static Texts Changed(const Texts& before, const Texts& after) {
        Texts changed;
        for (const auto& [key, text] : after) {
            const auto old = before.find(key);
            if (old == before.end() || old->second != text) {
                changed[key] = text;
            }
        }
        return changed;
    }

    QAction* Item(int i) const {
        return Find<QAction>(("MenuLanguage" + std::to_string(i)).c_str());
    }
    // Always reads five items, the most the menu offers, so the menu must have been built.
    std::vector<bool> Marks() const {
        std::vector<bool> marks;
        for (int i = 0; i < 5; ++i) {
            marks.push_back(Item(i)->isChecked());
        }
        return marks;
    }
    // The profile's current index, which choosing an item updates.
    int LanguageIndex() const { return MainForm().State().EditionProfile.LanguageIndex; }
};

const std::vector<bool> NoMarks{false, false, false, false, false};

TEST_F(Language, IndexMinusOneKeepsTheMenuHiddenAndReadsNoFile) {
    // The file exists, but index -1 keeps it from being read: menuFix keeps its design caption and
    // the messages stay as created.
    Write("Velmora_English.ini", "[MainForm]\nmenuFix.Caption=Fix\n");
    StartWithProfile(-1);
    Show();
    EXPECT_FALSE(Find<QMenu>("MenuLanguage")->menuAction()->isVisible());
    EXPECT_EQ(Find<QAction>("menuFix")->text(), "修复");
    EXPECT_EQ(Marks(), NoMarks);
    EXPECT_EQ(MainForm().State().MessageList, CreateMessageList());
}

TEST_F(Language, OneKeyChangesOnlyItsOwnText) {
    Write("Velmora_English.ini", "[MainForm]\nmenuFix.Caption=Fix\n");
    StartWithProfile(-1);
    Show();
    const Texts before = AllTexts();
    // Applied directly, not through the menu.
    MainForm().ApplyLanguage("English");
    // Exactly one text changed, in one window; all the others, in all four windows, are as before.
    EXPECT_EQ(Changed(before, AllTexts()), (Texts{{"MainForm/menuFix/text", "Fix"}}));
}

TEST_F(Language, StartLanguageIsAppliedToAllFourWindowsAndTheMessages) {
    Write("Velmora_English.ini",
          "[MainForm]\nMainForm.Caption=Main\nmenuFix.Caption=Fix\nFile1.Caption=File\n"
          "N1.Caption=-\nStopButton.Caption=Stop\nStopButton.Hint=Stop the run\n"
          "TopStatus2.Caption=Checking\n"
          "[AboutForm]\nAboutForm.Caption=About Velmora\nButton1.Caption=OK\n"
          "ThankButton.Hint=People we thank\nURL.Caption=https://example.org/\n"
          "[MoreForm]\nMoreForm.Caption=More software\nClose2.Caption=Close\n"
          "[ThankForm]\nThankForm.Caption=Thanks\nButton1.Caption=Fine\n"
          "[Messages]\nM0=translated\n");
    // Index 0 picks English, which is applied during Show.
    StartWithProfile(0);
    Show();
    EXPECT_TRUE(Find<QMenu>("MenuLanguage")->menuAction()->isVisible());
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(MainForm().windowTitle(), "Main");
    EXPECT_EQ(Find<QAction>("menuFix")->text(), "Fix");
    EXPECT_EQ(Find<QMenu>("File1")->title(), "File");
    // N1 is given "-" and stays a separator.
    EXPECT_TRUE(Find<QAction>("N1")->isSeparator());
    EXPECT_EQ(Find<QPushButton>("StopButton")->text(), "Stop");
    EXPECT_EQ(Find<QPushButton>("StopButton")->toolTip(), "Stop the run");
    EXPECT_EQ(Find<QLabel>("TopStatus2")->text(), "Checking");
    EXPECT_EQ(About().windowTitle(), "About Velmora");
    EXPECT_EQ(About().Button1->text(), "OK");
    EXPECT_EQ(About().ThankButton->toolTip(), "People we thank");
    EXPECT_EQ(More().windowTitle(), "More software");
    EXPECT_EQ(More().Close2->text(), "Close");
    EXPECT_EQ(Thank().windowTitle(), "Thanks");
    EXPECT_EQ(Thank().Button1->text(), "Fine");
    // M0 replaces the placeholder entry and every other message stays as created.
    TMessageList translated = CreateMessageList();
    translated[MsgPlaceholder] = "translated";
    EXPECT_EQ(MainForm().State().MessageList, translated);
    // The about box's link opens the text the language file gave it.
    Click(About().URL);
    EXPECT_EQ(Fake.shell.Opened.back(), "https://example.org/");
}

TEST_F(Language, CheckMarkMovesAndMissingKeysKeepTheLastLanguagesTexts) {
    Write("Velmora_English.ini", "[MainForm]\nmenuFix.Caption=Fix\nAbout.Caption=About\n");
    // The Chinese section is written in lower case and still applies; its "menufix" key differs in
    // case from menuFix.
    Write("Velmora_Chinese.ini", "[mainform]\nAbout.Caption=关于我们\nmenufix.Caption=ignored\n");
    StartWithProfile(0);
    Show();
    EXPECT_EQ(Find<QAction>("About")->text(), "About");
    const std::size_t reports = Fake.errors.Reports.size();

    // Choosing the second item moves the mark and sets the profile index to 1.
    Item(1)->trigger();
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(LanguageIndex(), 1);
    EXPECT_EQ(Find<QAction>("About")->text(), "关于我们");
    // Keys compare exactly: "menufix" is no key of menuFix, so the English text stays.
    EXPECT_EQ(Find<QAction>("menuFix")->text(), "Fix");

    // Choosing the checked item again keeps its mark.
    Item(1)->trigger();
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false, false, false}));
    // Going back to English applies its file again, so About shows the English text once more.
    Item(0)->trigger();
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(Find<QAction>("About")->text(), "About");
    // No switch in this test made a report.
    EXPECT_EQ(Fake.errors.Reports.size(), reports);
}

TEST_F(Language, MissingFileChangesNothingButMovesTheMark) {
    // No language file is written, so each switch finds none.
    StartWithProfile(0);
    Show();
    const Texts before = AllTexts();
    const std::size_t reports = Fake.errors.Reports.size();
    Item(1)->trigger();
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(Changed(before, AllTexts()), Texts{});
    EXPECT_EQ(Fake.errors.Reports.size(), reports);
}

TEST_F(Language, FileThatCannotBeReadIsReportedAndTheMarkStays) {
    Write("Velmora_English.ini", "[MainForm]\nmenuFix.Caption=Fix\n");
    const std::string chinese = Folder.Path("Velmora_Chinese.ini");
    // A folder at the Chinese file's path makes opening it fail.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(chinese)));
    StartWithProfile(0);
    Show();
    const Texts before = AllTexts();
    const std::size_t reports = Fake.errors.Reports.size();
    Item(1)->trigger();
    ASSERT_EQ(Fake.errors.Reports.size(), reports + 1);
    // rfind at position 0 checks only that the report begins with the message; what follows may
    // vary.
    EXPECT_EQ(Fake.errors.Reports.back().rfind("Cannot open file \"" + chinese + "\".", 0), 0u)
        << Fake.errors.Reports.back();
    // On failure the mark and the index stay on English and no text changes.
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(LanguageIndex(), 0);
    EXPECT_EQ(Changed(before, AllTexts()), Texts{});
}

TEST_F(Language, SevenLanguagesOfferFive) {
    const std::vector<std::string> seven{"L0", "L1", "L2", "L3", "L4", "L5", "L6"};
    // Index 2 is an offered item; index 5 is the sixth language, which is not offered.
    for (const int index : {2, 5}) {
        SCOPED_TRACE(index);
        // Written again on each pass; Program.reset at the end of the pass rebuilds the windows.
        Write("Velmora_L2.ini", "[MainForm]\nmenuFix.Caption=L2 fix\n");
        StartWithProfile(index, seven);
        Show();
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(Item(i)->isVisible()) << i;
            EXPECT_EQ(Item(i)->text(), QString::fromStdString(seven[i]));
        }
        // No sixth item is made at all.
        EXPECT_EQ(MainForm().findChild<QAction*>("MenuLanguage5"), nullptr);
        EXPECT_EQ(Find<QMenu>("MenuLanguage")->actions().size(), 5);
        // The sixth cannot be the start language either: nothing is applied, nothing marked.
        EXPECT_EQ(Find<QAction>("menuFix")->text(), index == 2 ? "L2 fix" : "修复");
        EXPECT_EQ(Marks()[2], index == 2);
        Program.reset();
    }
}

TEST_F(Language, OnlyTheListsItemsAreShown) {
    // With one language, items 1 to 4 exist but stay hidden.
    StartWithProfile(0, {"English"});
    Show();
    EXPECT_TRUE(Item(0)->isVisible());
    for (int i = 1; i < 5; ++i) {
        EXPECT_FALSE(Item(i)->isVisible()) << i;
    }
}

TEST_F(Language, NextStartBeginsAgainFromTheProfile) {
    StartWithProfile(0);
    Show();
    Item(1)->trigger();
    EXPECT_EQ(LanguageIndex(), 1);
    // The program is dropped and started again from the profile's index 0, so the earlier choice
    // of item 1 is not kept.
    Program.reset();
    StartWithProfile(0);
    Show();
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(Language, PushButtonHintsChangeToolButtonsAndOtherKindsStayAlone) {
    // Keys for many kinds of component; only StopButton.Hint applies, since tool buttons, images,
    // the list, panel, edit and menu bar take nothing and Button2 and OK are not reached through
    // the main window.
    Write("Velmora_English.ini",
          "[MainForm]\nStopButton.Hint=Stop now\nToolButton1.Hint=Add\nToolButton1.Caption=Add\n"
          "ToolHomepage.Hint=Home\nFaceIco.Caption=face\nImage1.Caption=picture\n"
          "ImageCenter.Caption=centre\nLv.Caption=list\nPanel1.Caption=panel\nEdit2.Caption=edit\n"
          "MainMenu.Caption=menu\nButton2.Caption=not mine\nOK.Caption=not mine\n");
    StartWithProfile(-1);
    Show();
    const Texts before = AllTexts();
    MainForm().ApplyLanguage("English");
    EXPECT_EQ(Changed(before, AllTexts()), (Texts{{"MainForm/StopButton/hint", "Stop now"}}));
    // The tool button keeps its design tooltip although the file names it.
    EXPECT_EQ(Find<QToolButton>("ToolButton1")->toolTip(), "添加媒体文件");
}

TEST_F(Language, PreferencesDialogIsNotReachedThroughTheMainWindow) {
    Write("Velmora_English.ini", "[MainForm]\nButton2.Caption=Changed\nButton3.Caption=Changed\n"
                                 "FaceIco.Caption=Changed\n[Form2]\nButton2.Caption=Changed\n");
    StartWithProfile(-1);
    Show();
    TForm2* form2 = Program->Windows().Form2;
    // Form2 sits inside the main window, so leaving it alone is the walk's doing and not the
    // tree's.
    ASSERT_EQ(form2->parent(), &MainForm());
    std::map<QString, QString> texts;
    for (QAbstractButton* button : form2->findChildren<QAbstractButton*>()) {
        texts[button->objectName()] = button->text();
    }
    MainForm().ApplyLanguage("English");
    for (QAbstractButton* button : form2->findChildren<QAbstractButton*>()) {
        EXPECT_EQ(button->text(), texts[button->objectName()])
            << button->objectName().toStdString();
    }
    for (QObject* component : LocalisedComponents(MainForm())) {
        // Climbs from each walked component to the top; Form2 must be none of its ancestors.
        for (const QObject* o = component; o != nullptr; o = o->parent()) {
            EXPECT_NE(o, form2) << component->objectName().toStdString();
        }
    }
}

TEST_F(Language, WalkFollowsCreationOrderWithMenusAndNestedControls) {
    StartWithProfile(-1);
    Show();
    QStringList names;
    for (QObject* component : LocalisedComponents(MainForm())) {
        if (ComponentKind(*component) != TComponentKind::Other &&
            !component->objectName().isEmpty()) {
            names << component->objectName();
        }
    }
    const auto at = [&names](const char* name) { return names.indexOf(name); };
    // Each of these must be reached; at() gives -1 for a name that was not.
    for (const char* name : {"Label2", "TopStatus2", "StopButton", "File1", "AddFile1", "N2",
                             "MenuLanguage", "MenuLanguage4", "About"}) {
        EXPECT_GE(at(name), 0) << name;
    }
    // A menu comes before its items, and the items keep their order.
    EXPECT_LT(at("File1"), at("AddFile1"));
    EXPECT_LT(at("AddFile1"), at("N2"));
    EXPECT_LT(at("MenuSkin1"), at("MenuDefault"));
    EXPECT_LT(at("MenuLanguage"), at("MenuLanguage0"));
    EXPECT_LT(at("Help"), at("About"));
    EXPECT_LT(at("TopStatus2"), at("StopButton"));
    // These names take no text and must not be listed.
    for (const char* other :
         {"FaceIco", "Image1", "ImageCenter", "Lv", "ToolButton1", "MainMenu"}) {
        EXPECT_EQ(at(other), -1) << other;
    }
}

TEST_F(Language, TextsFromTheFileAreShownAsPlainText) {
    // Markup in the file for a label caption and for a push-button hint.
    Write("Velmora_English.ini", "[AboutForm]\nCompany.Caption=<b>Brand</b>\n"
                                 "ThankButton.Hint=<i>thanks</i>\n");
    StartWithProfile(0);
    Show();
    EXPECT_EQ(About().Company->text(), "<b>Brand</b>");
    EXPECT_EQ(About().Company->textFormat(), Qt::PlainText);
    EXPECT_FALSE(About().ThankButton->toolTip().contains("<i>"));
    // The tooltip holds the markup escaped, so it shows as the characters in the file rather than
    // as italics.
    EXPECT_TRUE(About().ThankButton->toolTip().contains("&lt;i&gt;thanks&lt;/i&gt;"));
}

} // namespace
