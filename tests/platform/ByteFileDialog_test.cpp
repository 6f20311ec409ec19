/*
 * Widget tests of ByteFileDialog, a file dialog that lists, selects and returns paths as byte
 * strings, and of ParseNameFilters and NamePatterns. Each dialog test starts from a temporary
 * folder holding a GBK-named video, a plain video, a text file, a hidden video and a sub folder,
 * all made and removed through byte paths. The tests drive the dialog through its named child
 * widgets and read the results through Folder, Chosen and result. One test runs the dialog as an
 * unprivileged user against a folder that has no permissions.
 */
#include "platform/gui/ByteFileDialog.h"

#include "platform/BytePaths.h"

#include "QStringPrinter.h"
#include "support/Unprivileged.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// "测试.avi" as GBK bytes: not UTF-8, so Qt's own dialog would not list it.
const std::string GbkName = "\xb2\xe2\xca\xd4.avi";

// Paths from QTemporaryDir and QFileInfo are turned back into bytes so they compare with the byte
// paths the dialog returns.
std::string Bytes(const QString& path) {
    return BytesOfText(path);
}

// ASSERT_NE in a void function only returns from that function, so the calling test keeps running
// after a failed create.
void MakeFile(const std::string& path) {
    FILE* made = std::fopen(path.c_str(), "w");
    ASSERT_NE(made, nullptr) << path;
    std::fclose(made);
}

// A folder with a GBK-named video, an ordinary one, a text file, a hidden video and a sub folder.
class ByteFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = Bytes(m_dir.path());
        for (const std::string& name : {GbkName, std::string("b.AVI"), std::string("notes.txt"),
                                        std::string(".hidden.avi")}) {
            MakeFile(m_root + "/" + name);
        }
        // The sub folder is opened, made unreadable or left by later tests.
        ASSERT_EQ(::mkdir((m_root + "/sub").c_str(), 0755), 0);
    }

    // QTemporaryDir's QString paths cannot reach the names that are not UTF-8.
    void TearDown() override {
        ::chmod((m_root + "/sub").c_str(), 0755);
        // sub's permissions are restored first, because the unreadable-folder test sets them to 0,
        // so that remove_all can enter it.
        std::filesystem::remove_all(m_root);
    }

    // Returns the shown text of each top-level row of the entry list, in list order.
    static QStringList Listed(const ByteFileDialog& dialog) {
        const auto* list = dialog.findChild<QTreeWidget*>("entryList");
        QStringList names;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            names.append(list->topLevelItem(row)->text(0));
        }
        return names;
    }

    // Clears the selection, then selects every row whose shown text is in names; names that are
    // not listed are ignored.
    static void Select(ByteFileDialog& dialog, const QStringList& names) {
        auto* list = dialog.findChild<QTreeWidget*>("entryList");
        list->clearSelection();
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (names.contains(list->topLevelItem(row)->text(0))) {
                list->topLevelItem(row)->setSelected(true);
            }
        }
    }

    // Clicks the accept button as a user would, so the dialog's own handling of typed or selected
    // names runs.
    static void Accept(ByteFileDialog& dialog) {
        dialog.findChild<QPushButton*>("acceptButton")->click();
    }

    QTemporaryDir m_dir;
    std::string m_root;
};

// Two types: the first, *.avi, is in effect until the type combo changes.
const std::vector<NameFilter> VideoTypes = {{"Videos", {"*.avi"}}, {"Text", {"*.txt"}}};

TEST_F(ByteFileDialogTest, ListsFoldersFirstThenFilesOfTheChosenTypeByTheirBytes) {
    ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Files, VideoTypes);
    dialog.ShowFolder(m_root);
    const QString gbkShown = TextOfBytes(GbkName);
    // Folders come first, and notes.txt and the hidden .hidden.avi are left out; b.AVI matches
    // *.avi regardless of case and sorts before the GBK name, since 'b' is below 0xB2.
    EXPECT_EQ(Listed(dialog), (QStringList{"sub", "b.AVI", gbkShown}));

    // Index 1 picks the Text type, leaving only notes.txt besides the folder.
    dialog.findChild<QComboBox*>("typeCombo")->setCurrentIndex(1);
    EXPECT_EQ(Listed(dialog), (QStringList{"sub", "notes.txt"}));
}

TEST_F(ByteFileDialogTest, ChosenFilesKeepEveryByteOfTheirNames) {
    ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Files, VideoTypes);
    dialog.ShowFolder(m_root);
    Select(dialog, {TextOfBytes(GbkName), "b.AVI"});
    Accept(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // In the order listed.
    EXPECT_EQ(dialog.Chosen(),
              (std::vector<std::string>{m_root + "/b.AVI", m_root + "/" + GbkName}));
}

// The name field holds at most 32,767 characters; a selection longer than that is chosen
// whole all the same, and names typed over it win.
TEST_F(ByteFileDialogTest, ALongSelectionIsChosenWholeAndTypingReplacesIt) {
    // Each name is 5 + 4 + 60 + 4 = 73 characters, so 600 of them quoted and joined take 600 × 73
    // + 599 × 3 = 45,597 characters, over the field's 32,767.
    std::vector<std::string> expected;
    for (int i = 0; i < 600; ++i) {
        const std::string name = "clip_" + std::to_string(1000 + i) + std::string(60, 'x') + ".avi";
        MakeFile(m_root + "/" + name);
        expected.push_back(m_root + "/" + name);
    }
    ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Files, VideoTypes);
    dialog.ShowFolder(m_root);
    const QStringList names = Listed(dialog).filter(QRegularExpression("^clip_"));
    Select(dialog, names);
    auto* name = dialog.findChild<QLineEdit*>("nameEdit");
    // Confirms that the joined selection really exceeds the field's maxLength.
    ASSERT_GT(names.join("\" \"").size(), name->maxLength());
    Accept(dialog);
    // expected was built in creation order, 1000 to 1599, which is also the listed order.
    EXPECT_EQ(dialog.Chosen(), expected);

    // After the same selection, typing over the whole field makes the typed name the only one
    // chosen.
    Select(dialog, names);
    name->selectAll();
    QTest::keyClicks(name, "b.AVI");
    Accept(dialog);
    EXPECT_EQ(dialog.Chosen(), std::vector<std::string>{m_root + "/b.AVI"});
}

// Typed names need not exist; a typed folder is opened instead of chosen.
TEST_F(ByteFileDialogTest, TypedNamesAreChosenAndATypedFolderIsOpened) {
    ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Files, VideoTypes);
    dialog.ShowFolder(m_root);
    auto* name = dialog.findChild<QLineEdit*>("nameEdit");
    // A typed name that is a folder opens it, and the dialog stays unaccepted.
    name->setText("sub");
    Accept(dialog);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Folder(), m_root + "/sub");

    // Once in sub, relative names are joined to it as typed, without resolving "..", and an
    // absolute name is kept as is; missing.avi need not exist.
    name->setText("\"../b.AVI\" \"missing.avi\" \"/elsewhere/c.avi\"");
    Accept(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Chosen(),
              (std::vector<std::string>{m_root + "/sub/../b.AVI", m_root + "/sub/missing.avi",
                                        "/elsewhere/c.avi"}));
}

TEST_F(ByteFileDialogTest, TabGoesDownTheDialogAsItReads) {
    ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Files, VideoTypes);
    QStringList order;
    QWidget* widget = dialog.findChild<QLineEdit*>("folderEdit");
    // Walks the focus chain seven steps from the folder field, skipping widgets that take no focus
    // or have no object name, to record the Tab order.
    for (int i = 0; i < 7; ++i, widget = widget->nextInFocusChain()) {
        while (widget->focusPolicy() == Qt::NoFocus || widget->objectName().isEmpty()) {
            widget = widget->nextInFocusChain();
        }
        order.append(widget->objectName());
    }
    EXPECT_EQ(order, (QStringList{"folderEdit", "upButton", "homeButton", "entryList", "nameEdit",
                                  "typeCombo", "acceptButton"}));
}

TEST_F(ByteFileDialogTest, OpeningAFolderEntryAndGoingUpAgain) {
    ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Files, VideoTypes);
    dialog.ShowFolder(m_root);
    auto* list = dialog.findChild<QTreeWidget*>("entryList");
    ASSERT_EQ(list->topLevelItem(0)->text(0), "sub");
    // Emitting itemActivated stands in for a double click or Enter on the row.
    emit list->itemActivated(list->topLevelItem(0), 0);
    EXPECT_EQ(dialog.Folder(), m_root + "/sub");
    // sub is empty, so the list shows nothing.
    EXPECT_EQ(Listed(dialog), QStringList());

    // Backspace in the list goes back to the parent folder.
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(dialog.Folder(), m_root);
    dialog.findChild<QToolButton*>("upButton")->click();
    // The up button, pressed in the temporary folder, reaches its parent as
    // QFileInfo::absolutePath gives it.
    EXPECT_EQ(dialog.Folder(), Bytes(QFileInfo(m_dir.path()).absolutePath()));
}

// A folder that cannot be listed leaves the listing where it was and says why.
TEST_F(ByteFileDialogTest, AFolderThatCannotBeReadIsNamedWithTheReason) {
    // Mode 0 makes sub unlistable; the dialog then runs unprivileged, because a root process would
    // read it anyway.
    ASSERT_EQ(::chmod((m_root + "/sub").c_str(), 0), 0);
    HandToUnprivileged(m_root);
    RunUnprivileged([&] {
        ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Files, VideoTypes);
        dialog.ShowFolder(m_root);
        const QStringList before = Listed(dialog);
        // An unreadable folder and a missing one must both show a message naming the folder, while
        // the shown folder and the listing stay as they were.
        for (const std::string& folder : {m_root + "/sub", m_root + "/missing"}) {
            dialog.ShowFolder(folder);
            const auto* message = dialog.findChild<QLabel*>("folderMessage");
            EXPECT_FALSE(message->isHidden()) << folder;
            EXPECT_TRUE(message->text().contains(TextOfBytes(folder))) << folder;
            EXPECT_EQ(dialog.Folder(), m_root);
            EXPECT_EQ(Listed(dialog), before);
        }
    });
}

TEST_F(ByteFileDialogTest, FolderModeChoosesTheSelectedFolderOrElseTheOneShown) {
    // A folder named by the GBK bytes, beside sub.
    const std::string gbkFolder = m_root + "/\xb2\xe2\xca\xd4";
    ASSERT_EQ(::mkdir(gbkFolder.c_str(), 0755), 0);
    {
        ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Folder, {});
        dialog.ShowFolder(m_root);
        // In folder mode only the two folders are listed, and no files.
        EXPECT_EQ(Listed(dialog).size(), 2) << Listed(dialog).join(", ").toStdString();
        Select(dialog, {TextOfBytes("\xb2\xe2\xca\xd4")});
        Accept(dialog);
        EXPECT_EQ(dialog.Chosen(), std::vector<std::string>{gbkFolder});
    }
    {
        // With nothing selected, accepting chooses the folder being shown.
        ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Folder, {});
        dialog.ShowFolder(gbkFolder);
        Accept(dialog);
        EXPECT_EQ(dialog.Chosen(), std::vector<std::string>{gbkFolder});
    }
}

// Saving takes one name, which need not exist yet; a listed file gives its own bytes.
TEST_F(ByteFileDialogTest, SaveModeChoosesOneName) {
    ByteFileDialog dialog(nullptr, ByteFileDialog::Mode::Save, VideoTypes);
    dialog.ShowFolder(m_root);
    auto* name = dialog.findChild<QLineEdit*>("nameEdit");
    // Two quoted names in save mode are refused: the dialog stays open and shows its message.
    name->setText("\"a.avi\" \"b.avi\"");
    Accept(dialog);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.findChild<QLabel*>("folderMessage")->isHidden());

    Select(dialog, {TextOfBytes(GbkName)});
    // Selecting a file copies its shown name into the name field.
    EXPECT_EQ(name->text(), TextOfBytes(GbkName));
    Accept(dialog);
    EXPECT_EQ(dialog.Chosen(), std::vector<std::string>{m_root + "/" + GbkName});

    // OfferName fills the name field with a name that need not exist yet.
    dialog.OfferName("new.avi");
    Accept(dialog);
    EXPECT_EQ(dialog.Chosen(), std::vector<std::string>{m_root + "/new.avi"});
}

TEST(NameFilters, LabelsWithTheirPatternsMatchedAsTheSystemDialogDoes) {
    // Labels and pattern lists alternate, split by '|', with patterns split by ';'; a label with
    // no pattern list after it gets none.
    const std::vector<NameFilter> types =
        ParseNameFilters("所有媒体文件|*.wma;*wmv;*.avi|Unfinished");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].Label, "所有媒体文件");
    EXPECT_EQ(types[0].Patterns, (QStringList{"*.wma", "*wmv", "*.avi"}));
    EXPECT_EQ(types[1].Label, "Unfinished");
    EXPECT_EQ(types[1].Patterns, QStringList());

    const NamePatterns media(types[0].Patterns);
    struct Case {
        QString Name;
        bool Matches;
    };
    // Matching ignores case, and a pattern must cover the whole name: *wmv needs no dot, while
    // a.avi.txt fails because *.avi must reach the end.
    const Case cases[] = {
        {"a.wma", true},  {"A.WMA", true}, {"clip.Avi", true},
        {"newwmv", true}, {"x.wmv", true}, {"a.avi.txt", false},
        {"a.wm", false},  {"wma", false},  {TextOfBytes(GbkName), true},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(media.Matches(test.Name), test.Matches) << test.Name.toStdString();
    }
    // An empty pattern list matches nothing.
    EXPECT_FALSE(NamePatterns({}).Matches("a.avi"));
}

} // namespace
