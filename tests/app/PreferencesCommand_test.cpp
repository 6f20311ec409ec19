/*
 * Opens the preferences dialog by each of three user actions and checks what it shows and what it
 * hands back. Each test opens the dialog through an Entry, lets ModalAnswer run a callback once
 * the modal window is up, edits the output page and closes with Button2 or Button3. OpenAndAnswer
 * then checks that the dialog closed. SetUp starts and shows the main window and keeps the dialog
 * as Form2 for lookups.
 */
#include "app/gui/Unit1.h"
#include "settings/gui/Unit2.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// A way of opening the dialog: its name and the user's action.
struct Entry {
    const char* name;
    std::function<void()> open;
};

class PreferencesCommand : public ProgramFixture {
protected:
    void SetUp() override {
        StartAndShow();
        Form2 = Program->Windows().Form2;
    }

    // An absent child records a failure that names it and yields null.
    template <class T> T* InForm2(const char* name) const {
        T* found = Form2->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Opens the dialog through the entry; answer runs once it is up and must close it. Returns
    // whether the dialog was up and modal by then.
    bool OpenAndAnswer(const Entry& entry, const std::function<void()>& answer) {
        // Stays false when the callback runs for another modal window or for a hidden dialog;
        // answer is then not called, and the checks below report a dialog left open.
        bool shownModal = false;
        ModalAnswer answering([&](QWidget* modal) {
            shownModal = modal == Form2 && Form2->isVisible();
            if (shownModal) {
                answer();
            }
        });
        entry.open();
        EXPECT_TRUE(answering.Unexpected().isEmpty()) << "the dialog stayed open";
        EXPECT_FALSE(Form2->isVisible());
        return shownModal;
    }

    // Changes every output option on the dialog's output page.
    void ChangeOutputPage(const QString& folder) {
        // Switches to the fourth tab, where the named controls below are expected to lie.
        InForm2<QTabWidget>("PageControl1")->setCurrentIndex(3);
        // The folder first: no copies disables its controls.
        QTest::mouseClick(InForm2<QAbstractButton>("OutputDirOption2"), Qt::LeftButton);
        InForm2<QLineEdit>("EditOutputDirectory")->setText(folder);
        // Turning copies off comes last, after the folder edits made while their controls were
        // still enabled.
        QTest::mouseClick(InForm2<QAbstractButton>("RadioButtonNoCreateFile"), Qt::LeftButton);
    }

    // The key F9, the tool button and the menu item.
    std::vector<Entry> Entries() {
        return {
            {"F9", [this] { QTest::keyClick(Find<QWidget>("Lv"), Qt::Key_F9); }},
            {"ToolButton5",
             [this] { QTest::mouseClick(Find<QToolButton>("ToolButton5"), Qt::LeftButton); }},
            {"Preferences1", [this] { Find<QAction>("Preferences1")->trigger(); }},
        };
    }

    TForm2* Form2 = nullptr;
};

TEST_F(PreferencesCommand, EveryEntryShowsTheOptionsAndOkHandsTheChangesBack) {
    // Each entry starts from the same options (copies on, option 0, the test folder), which the
    // dialog must show before the edits.
    for (const Entry& entry : Entries()) {
        SCOPED_TRACE(entry.name);
        TOutputOptions& options = MainForm().State().OutputOptions;
        options = {true, 0, Folder.Folder()};
        // The folder carries the entry's name, e.g. "out F9", so a value left over from an earlier
        // entry's pass would not match.
        const QString chosen =
            QString::fromStdString(Folder.Path(std::string("out ") + entry.name));
        QString shownFolder;
        bool shownCreate = false;
        EXPECT_TRUE(OpenAndAnswer(entry, [&] {
            shownFolder = InForm2<QLineEdit>("EditOutputDirectory")->text();
            shownCreate = InForm2<QAbstractButton>("RadioButtonCreateFile")->isChecked();
            ChangeOutputPage(chosen);
            QTest::mouseClick(InForm2<QAbstractButton>("Button2"), Qt::LeftButton);
        }));
        EXPECT_EQ(shownFolder.toStdString(), Folder.Folder());
        EXPECT_TRUE(shownCreate);
        // The three values ChangeOutputPage set: copies off, the second folder option and the
        // typed folder.
        EXPECT_FALSE(options.CreateNewOutputFile);
        EXPECT_EQ(options.OutputDirOption, 1);
        EXPECT_EQ(options.OutputDirectory, chosen.toStdString());
    }
}

TEST_F(PreferencesCommand, EveryEntryLeavesTheOptionsAloneOnCancel) {
    for (const Entry& entry : Entries()) {
        SCOPED_TRACE(entry.name);
        TOutputOptions& options = MainForm().State().OutputOptions;
        options = {true, 0, Folder.Folder()};
        EXPECT_TRUE(OpenAndAnswer(entry, [&] {
            // The same kind of edits as the OK case, so any that got through the cancel would show
            // in the checks below.
            ChangeOutputPage("/elsewhere");
            QTest::mouseClick(InForm2<QAbstractButton>("Button3"), Qt::LeftButton);
        }));
        EXPECT_TRUE(options.CreateNewOutputFile);
        EXPECT_EQ(options.OutputDirOption, 0);
        EXPECT_EQ(options.OutputDirectory, Folder.Folder());
    }
}

TEST_F(PreferencesCommand, DialogIsCentredOnTheMainWindow) {
    // Moves the main window away from where it was shown, so a dialog placed by the old position
    // would miss the centre check.
    MainForm().move(MainForm().pos() + QPoint(-150, -100));
    QPoint dialogCentre;
    EXPECT_TRUE(OpenAndAnswer(Entries().front(), [&] {
        dialogCentre = Form2->frameGeometry().center();
        QTest::mouseClick(InForm2<QAbstractButton>("Button3"), Qt::LeftButton);
    }));
    const QPoint offset = dialogCentre - MainForm().frameGeometry().center();
    // The centres may differ by at most 4 pixels in x and y together.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

} // namespace
