/*
 * Tests the Qt dialog wrapper by letting a ModalAnswer handle each modal that the wrapper opens.
 * The handler reads what the dialog shows, then fills in, accepts or rejects it, and the test
 * checks what the wrapper returned. Filters come in as label|patterns pairs and become Qt name
 * filters, and paths go in and out as encoded bytes through ByteFileDialog. TemporaryHome points
 * HOME at an empty folder, so the start-folder rules can be tested apart from the real home.
 */
#include "platform/gui/QtDialogs.h"

#include "platform/gui/ByteFileDialog.h"

#include "QStringPrinter.h"
#include "support/MessageBoxSeen.h"
#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Labels and semicolon-separated pattern lists alternate, all joined by '|'; the "*wmv" entries
// lack a dot and are kept as written.
const QString MediaFilter = "所有媒体文件|*.wma;*wmv;*.avi|"
                            "Windows Media Files (*.wma,*wmv,*.wm,*.asf,*.asx)|"
                            "*.wma;*wmv;*.wm;*.asf;*.asx;*.mp4|"
                            "Wave Files (*.wav)|*.wav";

TEST(QtDialogs, FilterPairsBecomeNameFilters) {
    struct Case {
        QString Filter;
        QStringList Expected;
    };
    // Each pair becomes "label (patterns)" with ';' turned into spaces, so "Wave Files
    // (*.wav)|*.wav" gives "Wave Files (*.wav) (*.wav)". A trailing label with no patterns gets
    // "()", and an empty filter gives an empty list.
    const Case cases[] = {
        {"", {}},
        {"Wave Files (*.wav)|*.wav", {"Wave Files (*.wav) (*.wav)"}},
        {MediaFilter,
         {"所有媒体文件 (*.wma *wmv *.avi)",
          "Windows Media Files (*.wma,*wmv,*.wm,*.asf,*.asx) (*.wma *wmv *.wm *.asf *.asx *.mp4)",
          "Wave Files (*.wav) (*.wav)"}},
        {"Everything|*|Unfinished", {"Everything (*)", "Unfinished ()"}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(QtDialogs::NameFilters(test.Filter), test.Expected) << test.Filter.toStdString();
    }
}

// HOME pointed at a folder of the test's own for as long as it lives.
class TemporaryHome final {
public:
    // m_home is declared first, so the folder exists before the body points HOME at it. The
    // destructor puts back the value saved here, and copying and moving are disabled so that HOME
    // is restored only once.
    TemporaryHome() : m_saved(qgetenv("HOME")) { qputenv("HOME", m_home.path().toLocal8Bit()); }
    ~TemporaryHome() { qputenv("HOME", m_saved); }
    Q_DISABLE_COPY_MOVE(TemporaryHome)
    QString Path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QByteArray m_saved;
};

TEST(QtDialogs, StartFolderIsTheGivenOneWhenItExistsElseTheDesktopElseHome) {
    const TemporaryHome home;
    QTemporaryDir dir;
    QFile file(dir.filePath("file.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A folder that exists is returned unchanged.
    EXPECT_EQ(QtDialogs::StartFolder(dir.path()), dir.path());

    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The assertion confirms that the desktop location follows HOME, so it lies inside the empty
    // temporary home and does not exist yet.
    ASSERT_TRUE(desktop.startsWith(home.Path()));
    // While the desktop folder is absent, a missing path, a file and an empty string all fall back
    // to home.
    for (const QString& initial : {dir.filePath("missing"), dir.filePath("file.txt"), QString()}) {
        EXPECT_EQ(QtDialogs::StartFolder(initial), home.Path()) << initial.toStdString();
    }
    // Once the desktop folder exists, the same three inputs fall back to it instead.
    ASSERT_TRUE(QDir().mkpath(desktop));
    for (const QString& initial : {dir.filePath("missing"), dir.filePath("file.txt"), QString()}) {
        EXPECT_EQ(QtDialogs::StartFolder(initial), desktop) << initial.toStdString();
    }
}

// The open dialog starts at home, offers the labels as given with the first one chosen, and
// opens again where the user last confirmed it.
TEST(QtDialogs, OpenFilesShowsTheLabelsAsGivenAndReturnsTheChoice) {
    const TemporaryHome home;
    QTemporaryDir dir;
    for (const char* name : {"a.avi", "b.wma"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtDialogs dialogs;
    QStringList shownLabels;
    int selectedType = -1;
    QString start;
    std::optional<std::vector<std::string>> files;
    {
        // This answer lives in its own braces, so it is gone before the second answer below is
        // made.
        ModalAnswer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<ByteFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The offered labels and the selected type are read from the type combo, and the
            // folder shown before any navigation is recorded as the start.
            const auto* types = dialog->findChild<QComboBox*>("typeCombo");
            for (int i = 0; i < types->count(); ++i) {
                shownLabels.append(types->itemText(i));
            }
            selectedType = types->currentIndex();
            start = QFile::decodeName(dialog->Folder().c_str());
            // Moving to the test folder and typing both quoted names selects two files at once;
            // the result lists them in that order as encoded byte paths.
            dialog->ShowFolder(QFile::encodeName(dir.path()).toStdString());
            dialog->findChild<QLineEdit*>("nameEdit")->setText("\"a.avi\" \"b.wma\"");
            dialog->findChild<QPushButton*>("acceptButton")->click();
        });
        files = dialogs.OpenFiles(nullptr, MediaFilter);
        // Answered shows that the handler ran; an empty Unexpected list shows that no other modal
        // came up.
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Unexpected(), QStringList());
    }
    const QStringList labels{"所有媒体文件", "Windows Media Files (*.wma,*wmv,*.wm,*.asf,*.asx)",
                             "Wave Files (*.wav)"};
    EXPECT_EQ(shownLabels, labels);
    EXPECT_EQ(selectedType, 0);
    EXPECT_EQ(start, home.Path());
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(*files,
              (std::vector<std::string>{QFile::encodeName(dir.filePath("a.avi")).toStdString(),
                                        QFile::encodeName(dir.filePath("b.wma")).toStdString()}));

    // The same QtDialogs object is used again, so the dialog starts in the folder confirmed last
    // time; rejecting it gives no value.
    ModalAnswer again([&](QWidget* modal) {
        start = QFile::decodeName(qobject_cast<ByteFileDialog*>(modal)->Folder().c_str());
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(dialogs.OpenFiles(nullptr, MediaFilter).has_value());
    EXPECT_EQ(start, dir.path());
}

// Rejecting any of the three dialogs gives an empty optional rather than a default value.
TEST(QtDialogs, CancelledDialogsAnswerNothing) {
    QtDialogs dialogs;
    {
        ModalAnswer answer([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        EXPECT_FALSE(dialogs.OpenFiles(nullptr, MediaFilter).has_value());
        EXPECT_TRUE(answer.Answered());
    }
    {
        ModalAnswer answer([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        EXPECT_FALSE(dialogs.ChooseColor(nullptr, Qt::red).has_value());
        EXPECT_TRUE(answer.Answered());
    }
    {
        ModalAnswer answer([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        EXPECT_FALSE(dialogs.BrowseFolder(nullptr, "Set output directory", "").has_value());
        EXPECT_TRUE(answer.Answered());
    }
}

TEST(QtDialogs, ChooseColorStartsAtTheGivenColour) {
    QColor shown;
    ModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The colour shown on opening is recorded before another one is picked, so both the start
        // colour and the returned colour are checked.
        shown = dialog->currentColor();
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    QtDialogs dialogs;
    const auto colour = dialogs.ChooseColor(nullptr, QColor(200, 100, 50));
    EXPECT_EQ(shown, QColor(200, 100, 50));
    ASSERT_TRUE(colour.has_value());
    EXPECT_EQ(*colour, QColor(10, 20, 30));
}

TEST(QtDialogs, BrowseFolderOffersFoldersUnderItsTitle) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    QFile file(dir.filePath("a.avi"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString title;
    QString start;
    int listed = 0;
    ModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<ByteFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        start = QFile::decodeName(dialog->Folder().c_str());
        // A single entry, the "out" folder, with a.avi left out, shows that the dialog lists only
        // folders.
        listed = dialog->findChild<QTreeWidget*>("entryList")->topLevelItemCount();
        // Confirming with nothing selected chooses the folder shown.
        dialog->ShowFolder(QFile::encodeName(dir.filePath("out")).toStdString());
        dialog->findChild<QPushButton*>("acceptButton")->click();
    });
    QtDialogs dialogs;
    const auto folder = dialogs.BrowseFolder(nullptr, "Set output directory", dir.path());
    EXPECT_EQ(title, "Set output directory");
    EXPECT_EQ(start, dir.path());
    EXPECT_EQ(listed, 1);
    ASSERT_TRUE(folder.has_value());
    // The result is the folder that was shown when the dialog was confirmed, as encoded bytes.
    EXPECT_EQ(*folder, QFile::encodeName(dir.filePath("out")).toStdString());
}

TEST(QtDialogs, MessageShowsTheTextUnderTheApplicationTitle) {
    MessageBoxSeen seen;
    ModalAnswer answer([&](QWidget* modal) { seen.RecordAndClickOk(modal); });
    QtDialogs dialogs;
    // The text includes a non-ASCII path, which must arrive unchanged.
    dialogs.ShowMessage(nullptr, "Cannot create temp directory /输出");
    EXPECT_TRUE(answer.Answered());
    // The title is the application's name rather than the message, and OK is the only button
    // offered.
    EXPECT_EQ(seen.Title, "Velmora");
    EXPECT_EQ(seen.Text, "Cannot create temp directory /输出");
    EXPECT_EQ(seen.Buttons, QMessageBox::Ok);
}

// Only a Yes says yes: No, Escape and closing the box all answer no. The text is plain, since
// it names files, and No is the default, so Enter replaces nothing.
TEST(QtDialogs, AskIsYesOnlyForYes) {
    struct Case {
        const char* Name;
        std::function<void(QMessageBox&)> Answer;
        bool Expected;
    };
    // Each case closes the box in a different way. The box is read before the answer is given, so
    // the title, text, buttons and text format are checked for every way of closing it.
    const Case cases[] = {
        {"Yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
        {"No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Closed", [](QMessageBox& box) { box.close(); }, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        bool plain = false;
        ModalAnswer answer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            buttons = box->standardButtons();
            plain = box->textFormat() == Qt::PlainText;
            test.Answer(*box);
        });
        // A fresh QtDialogs and a fresh handler for each case keep one case's answer from reaching
        // the next.
        QtDialogs dialogs;
        // The text holds a newline and tags; it must reach the box unchanged and be shown as plain
        // text.
        EXPECT_EQ(dialogs.Ask(nullptr, "Replace?\n/r/<b>a</b>.csv"), test.Expected);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Unexpected(), QStringList());
        EXPECT_EQ(title, "Velmora");
        EXPECT_EQ(text, "Replace?\n/r/<b>a</b>.csv");
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(plain);
    }
}

// The save dialog starts in the offered name's folder with the name filled in, and leaves the
// question of replacing files to its caller, which may write more than the one file chosen.
TEST(QtDialogs, SaveFileOffersTheNameAndDoesNotAskAboutAnExistingFile) {
    QTemporaryDir dir;
    QFile existing(dir.filePath("report.csv"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QString title;
    QString start;
    QString offered;
    ModalAnswer answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<ByteFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        start = QFile::decodeName(dialog->Folder().c_str());
        // The name field holds only the file name, and its folder became the start folder.
        offered = dialog->findChild<QLineEdit*>("nameEdit")->text();
        dialog->findChild<QPushButton*>("acceptButton")->click();
    });
    QtDialogs dialogs;
    const auto chosen =
        dialogs.SaveFile(nullptr, "保存报告", "CSV (*.csv)|*.csv", dir.filePath("report.csv"));
    // An empty Unexpected list shows that no replace question followed accepting the name of an
    // existing file.
    EXPECT_EQ(answer.Unexpected(), QStringList());
    EXPECT_EQ(title, "保存报告");
    EXPECT_EQ(start, dir.path());
    EXPECT_EQ(offered, "report.csv");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, QFile::encodeName(dir.filePath("report.csv")).toStdString());
}

// A long path keeps its line: the box is as wide as its longest line, within most of the screen.
TEST(QtDialogs, MessageKeepsEachLineWhole) {
    const QString path = "/home/user/Videos/Holidays/2024/Summer/[Fixed]a-long-clip-name.mp4.map";
    const QString text = "有文件未能完整处理:\n/in/a.mp4\n    " + path;
    int shownHeight = 0;
    int wholeLinesHeight = 0;
    ModalAnswer answer([&](QWidget* modal) {
        const auto* label = modal->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        // Precondition: the long line must fit within three quarters of the screen width;
        // otherwise the box could be forced to wrap it and the height check would not apply.
        ASSERT_LT(label->fontMetrics().horizontalAdvance("    " + path),
                  modal->screen()->availableGeometry().width() * 3 / 4);
        // heightForWidth gives the label's height at its actual width; a wrapped line would add a
        // whole line's height to it.
        shownHeight = label->heightForWidth(label->width());
        // A 10000-pixel rectangle with no word-wrap flag measures the three lines unbroken.
        wholeLinesHeight = label->fontMetrics()
                               .boundingRect(QRect(0, 0, 10'000, 10'000), Qt::AlignLeft, text)
                               .height();
        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    QtDialogs dialogs;
    dialogs.ShowMessage(nullptr, text);
    ASSERT_TRUE(answer.Answered());
    // Three lines, none of them broken.
    EXPECT_GT(wholeLinesHeight, 0);
    // The four pixels are a small slack for margins, while a broken line would add a whole line's
    // height.
    EXPECT_LE(shownHeight, wholeLinesHeight + 4);
}

// A message containing tags must reach the box with its text exactly as given.
TEST(QtDialogs, MessageWithTagsIsShownAsWritten) {
    MessageBoxSeen seen;
    ModalAnswer answer([&](QWidget* modal) { seen.RecordAndClickOk(modal); });
    QtDialogs dialogs;
    dialogs.ShowMessage(nullptr, "Cannot create temp directory /<b>x</b>");
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(seen.Text, "Cannot create temp directory /<b>x</b>");
    EXPECT_TRUE(seen.TextAsWritten);
}

} // namespace
