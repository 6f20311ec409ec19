/*
 * Drives the main window through the content check from end to end. Files are queued, the check
 * command is triggered, and the tests read back the verdict column with its tooltips and painted
 * icons, the progress and speed labels, bus messages, the sorted queue, and the CSV and HTML
 * reports. The CheckWindow fixture finds the list, the progress panel and the two actions once per
 * test. CheckAndWait relies on that panel showing during a check and hiding at its end. Fakes for
 * sound, shell, bus and dialogs record what the program asked for, so tests can prove nothing was
 * played, opened or written without an answer.
 */
#include "SampleMedia.h"

#include "app/gui/Unit1.h"
#include "check/gui/CheckColumn.h"
#include "check/gui/VerdictDelegate.h"
#include "queue/gui/QueueModel.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"
#include "support/ReadWhole.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

class CheckWindow : public ProgramFixture {
protected:
    // Widgets are looked up by object name only after the window is shown; every test below uses
    // these four pointers.
    void SetUp() override {
        StartAndShow();
        Lv = Find<QTreeView>("Lv");
        Panel1 = Find<QWidget>("Panel1");
        Check = Find<QAction>("menuCheck");
        SaveReport = Find<QAction>("menuSaveReport");
    }
    // Paths into the shared sample media set, as opposed to Folder, which is the per-test folder
    // that tests write into.
    std::string Sample(const char* name) const { return SampleMedia::Get().Path(name); }
    // Starts the check and serves the window until its panel is hidden again.
    void CheckAndWait() {
        Check->trigger();
        // A check that has not ended within 60 s fails the test instead of hanging it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel1->isVisible(); }, 60'000));
    }
    QString Verdict(int row) const { return RowText(Lv, row, TCheckColumn::Column); }
    // Checks eight sample files; once the check has measured them and begun the first one,
    // the window is held, so the check has been going for 0.7 s at its next report.
    void CheckHeldAtItsStart() {
        // Eight copies of one file give the check enough work that it is still going after the
        // pause.
        const std::vector<std::string> files(8, Sample("whole.wav"));
        AddFiles(files);
        Check->trigger();
        const QLabel* fileName = Find<QLabel>("FilenameLabel");
        // A non-empty file name label marks that the first file has begun.
        ASSERT_TRUE(QTest::qWaitFor([fileName] { return !fileName->text().isEmpty(); }, 10'000));
        // msleep blocks the event loop instead of serving it, which is what holds the window.
        QThread::msleep(700);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Panel1->isVisible(); }, 60'000));
    }

    QTreeView* Lv = nullptr;
    QWidget* Panel1 = nullptr;
    QAction* Check = nullptr;
    QAction* SaveReport = nullptr;
};

TEST_F(CheckWindow, CommandSitsInTheToolsMenuWithF7AndAButtonAfterTheFixButton) {
    EXPECT_EQ(Check->text(), "检查内容");
    EXPECT_EQ(Check->shortcut(), QKeySequence(Qt::Key_F7));
    const QList<QAction*> tools = Find<QMenu>("Control1")->actions();
    const auto fix = std::find(tools.begin(), tools.end(), Find<QAction>("menuFix"));
    const auto check = std::find(tools.begin(), tools.end(), Check);
    ASSERT_NE(check, tools.end());
    // Iterators into the same list compare by position, so the fix action must come earlier in the
    // Tools menu.
    EXPECT_LT(fix, check);
    const auto save = std::find(tools.begin(), tools.end(), SaveReport);
    // Save report sits directly after the check action.
    EXPECT_EQ(save, check + 1);
    EXPECT_EQ(SaveReport->text(), "保存报告");
    // It stays disabled until a check has given verdicts to report.
    EXPECT_FALSE(SaveReport->isEnabled());

    QWidget* fixButton = Find<QWidget>("ToolButton4");
    QWidget* checkButton = Find<QWidget>("ToolCheck");
    ASSERT_NE(checkButton, nullptr);
    EXPECT_TRUE(checkButton->isVisible());
    // Toolbar order is checked by x position: the check button lies between the fix button and
    // ToolButton5.
    EXPECT_GT(checkButton->x(), fixButton->x());
    EXPECT_LT(checkButton->x(), Find<QWidget>("ToolButton5")->x());
    EXPECT_EQ(checkButton->toolTip(), "检查内容");
}

TEST_F(CheckWindow, ListKeepsItsThreeColumnsUntilTheFirstCheck) {
    AddFiles({Sample("whole.wav")});
    EXPECT_EQ(Lv->model()->columnCount(), 3);
    CheckAndWait();
    // The fourth column appears only once a check has run.
    ASSERT_EQ(Lv->model()->columnCount(), 4);
    EXPECT_EQ(Lv->model()->headerData(3, Qt::Horizontal).toString(), "检查");
}

// At the window's first size the verdicts start well inside the list, whatever the folders.
class CheckColumnRoom : public CheckWindow,
                        public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(CheckColumnRoom, VerdictsStartWellInsideTheListAtTheWindowsFirstSize) {
    std::vector<std::string> files;
    for (const std::string& name : GetParam()) {
        // A name containing a slash is a path in the test folder that need not exist, such as the
        // 120-character folder case; other names are sample files.
        files.push_back(name.find('/') == std::string::npos ? Sample(name.c_str())
                                                            : Folder.Path(name));
    }
    AddFiles(files);
    const int fileWidth = Lv->columnWidth(1);
    const int folderWidth = Lv->columnWidth(2);
    CheckAndWait();
    const int verdictLeft = Lv->header()->sectionViewportPosition(3);
    const int listWidth = Lv->viewport()->width();
    // The verdict column starts at least 220 pixels before the viewport's right edge and reaches
    // at least to that edge, so it takes the rest of the row.
    EXPECT_LE(verdictLeft + 220, listWidth);
    EXPECT_GE(verdictLeft + Lv->columnWidth(3), listWidth);
    // The columns before it only ever shrink, and no further than their headers need.
    EXPECT_LE(Lv->columnWidth(1), fileWidth);
    EXPECT_LE(Lv->columnWidth(2), folderWidth);
    // The file column keeps at least its header's size hint, and the folder column keeps at least
    // 100 pixels.
    EXPECT_GE(Lv->columnWidth(1), Lv->header()->sectionSizeHint(1));
    EXPECT_GE(Lv->columnWidth(2), 100);
}

INSTANTIATE_TEST_SUITE_P(Folders, CheckColumnRoom,
                         ::testing::Values(std::vector<std::string>{"whole.wav", "notes.txt"},
                                           std::vector<std::string>{
                                               "whole.wav", std::string(120, 'd') + "/gone.mp3"}));

TEST_F(CheckWindow, EachRowGetsItsVerdictAndNothingIsWrittenOrPlayed) {
    // This file is never created, so it gives the unreadable verdict.
    const std::string missing = Folder.Path("gone.mp3");
    AddFiles({Sample("whole.mp4"), Sample("truncated.wav"), Sample("notes.txt"), missing,
              Sample("overwritten.mp4")});
    // Kept to show afterwards that checking read the file without changing it.
    const std::string before = ReadWhole(Sample("truncated.wav"));
    bool titled = false;
    // A zero-delay timer fires once the event loop turns inside the check, while the panel and its
    // title are up.
    QTimer::singleShot(0, &MainForm(), [&] {
        titled = Panel1->isVisible() && Find<QLabel>("TopStatus2")->text() == "检查内容";
    });
    CheckAndWait();

    EXPECT_TRUE(titled);
    // After the check, the title label shows a different text again.
    EXPECT_EQ(Find<QLabel>("TopStatus2")->text(), "检查修复");
    EXPECT_EQ(Verdict(0), "正常");
    EXPECT_TRUE(
        Verdict(1).startsWith("损坏：文件被截断，缺少 40%（声明 529,998 字节，实有 317,998）"))
        << Verdict(1).toStdString();
    EXPECT_EQ(Verdict(2), "未知格式");
    EXPECT_EQ(Verdict(3), "无法读取：文件不存在");
    EXPECT_TRUE(Verdict(4).startsWith("损坏：")) << Verdict(4).toStdString();
    // The detail is in the tooltip: the library's message after the sentence.
    const QString tip =
        Lv->model()->index(4, TCheckColumn::Column).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.startsWith(Verdict(4) + "\n首个错误在 ")) << tip.toStdString();
    // For a missing file, the tooltip's second line is the system's text for ENOENT, decoded from
    // the local 8-bit encoding.
    EXPECT_EQ(Lv->model()->index(3, TCheckColumn::Column).data(Qt::ToolTipRole).toString(),
              Verdict(3) + "\n" + QString::fromLocal8Bit(std::strerror(ENOENT)));
    // Each class has its icon in the row, its disc of the class's own colour.
    const QImage shown = Lv->viewport()->grab().toImage();
    const TCheckResult::Kind kinds[] = {
        TCheckResult::Kind::Ok, TCheckResult::Kind::Damaged, TCheckResult::Kind::UnknownFormat,
        TCheckResult::Kind::Unreadable, TCheckResult::Kind::Damaged};
    for (int row = 0; row < 5; ++row) {
        const QRect cell = Lv->visualRect(Lv->model()->index(row, TCheckColumn::Column));
        int coloured = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            // Scans a strip at the cell's left, as wide as the cell is tall plus 8 pixels. At
            // least 20 pixels there must match the class colour exactly.
            for (int x = cell.left(); x < cell.left() + cell.height() + 8; ++x) {
                coloured += shown.pixelColor(x, y) == TVerdictDelegate::ClassColour(kinds[row]);
            }
        }
        EXPECT_GE(coloured, 20) << "row " << row;
    }
    EXPECT_EQ(ReadWhole(Sample("truncated.wav")), before);
    // Checking must play no sound and open nothing in the shell.
    EXPECT_TRUE(Fake.sound.Played.empty());
    EXPECT_TRUE(Fake.shell.Opened.empty());
    EXPECT_TRUE(ReportsSinceShown().empty());
    // Both actions are enabled again once the check has ended.
    EXPECT_TRUE(SaveReport->isEnabled());
    EXPECT_TRUE(Find<QAction>("DeleteFile1")->isEnabled());
    // Both bars stand at their end.
    for (const char* bar : {"ProgressBar1", "ProgressBar2"}) {
        EXPECT_EQ(Find<QProgressBar>(bar)->value(), Find<QProgressBar>(bar)->maximum()) << bar;
    }
}

// The speed beside the digit line is the check's own: bytes decoded over the time taken.
TEST_F(CheckWindow, TheTimeLeftTextGivesTheChecksRealSpeed) {
    CheckHeldAtItsStart();
    const QString text = Find<QLabel>("TimeLeftLabel")->text();
    const QRegularExpressionMatch shown =
        QRegularExpression(QString::fromUtf8(R"(^(\d+(?:\.\d)?) ([KMG])B/s \x{b7} 剩余 ([\d:]+)$)"))
            .match(text);
    ASSERT_TRUE(shown.hasMatch()) << text.toStdString();
    const double unit = shown.captured(2) == "K" ? 1e3 : shown.captured(2) == "M" ? 1e6 : 1e9;
    double secondsLeft = 0;
    // Folds each colon-separated part into seconds, for example 1:05 becomes 65.
    for (const QString& part : shown.captured(3).split(':')) {
        secondsLeft = secondsLeft * 60 + part.toDouble();
    }
    // Speed times time left is what remains to decode: never more than the whole queue.
    const double total =
        8.0 * static_cast<double>(QFileInfo(QString::fromStdString(Sample("whole.wav"))).size());
    // Speed times time left is bounded by twice the eight files' total size, which leaves room for
    // the rounding of both shown figures.
    EXPECT_LE(shown.captured(1).toDouble() * unit * secondsLeft, 2 * total) << text.toStdString();
}

// The launcher's progress shows during a check and goes at its end, with no notice of a run.
TEST_F(CheckWindow, TheLauncherProgressEndsWithTheCheck) {
    CheckHeldAtItsStart();
    std::vector<bool> visible;
    // Every message sent on the fake bus is scanned. None may be a notification, and the
    // launcher-entry messages' progress-visible flags are collected in the order they were sent.
    for (const auto& message : Fake.bus.Sent) {
        EXPECT_NE(message.Member, "Notify");
        if (message.Interface == "com.canonical.Unity.LauncherEntry") {
            visible.push_back(message.Arguments[1].toMap()["progress-visible"].toBool());
        }
    }
    // At least one show and one hide must have been sent, in that order.
    ASSERT_GE(visible.size(), 2u);
    EXPECT_TRUE(visible.front());
    EXPECT_FALSE(visible.back());
}

TEST_F(CheckWindow, DeleteIsRefusedAndTheFixRunWaitsWhileACheckGoes) {
    AddFiles({Sample("whole.mp4"), Sample("whole.avi")});
    SelectRows(Lv, {0});
    bool deleteEnabled = true;
    // Runs inside the check: it reads the delete action's state, then tries both delete and fix,
    // and neither may take effect.
    QTimer::singleShot(0, &MainForm(), [&] {
        deleteEnabled = Find<QAction>("DeleteFile1")->isEnabled();
        Find<QAction>("DeleteFile1")->trigger();
        Find<QAction>("menuFix")->trigger();
    });
    CheckAndWait();
    EXPECT_FALSE(deleteEnabled);
    EXPECT_EQ(RowCount(Lv), 2);
    // No fixed copy was written, so the fix run did not start during the check.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder.Path("[Fixed]whole.mp4"))));
    EXPECT_EQ(Verdict(0), "正常");
    EXPECT_EQ(Verdict(1), "正常");
}

TEST_F(CheckWindow, StopEndsTheCheckAndLeavesLaterRowsWithoutAVerdict) {
    const std::pair<const char*, std::function<void()>> stops[] = {
        {"Stop", [this] { Find<QPushButton>("StopButton")->click(); }},
        {"Escape", [this] { QTest::keyClick(&MainForm(), Qt::Key_Escape); }},
    };
    // Each way of stopping is tried in turn on the same window.
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        QTest::keyClick(&MainForm(), Qt::Key_F4);
        QTest::keyClick(&MainForm(), Qt::Key_F3);
        std::vector<std::string> files(6, Sample("overwritten.mp4"));
        AddFiles(files);
        // The stop fires as soon as the loop turns inside the check, so the last of the six rows
        // is never reached.
        QTimer::singleShot(0, &MainForm(), stop);
        CheckAndWait();
        EXPECT_TRUE(Verdict(5).isEmpty());
        EXPECT_TRUE(Fake.sound.Played.empty());

        // The report says that the check was stopped and lists every row it did not check.
        int unchecked = 0;
        for (int row = 0; row < 6; ++row) {
            unchecked += Verdict(row).isEmpty() ? 1 : 0;
        }
        ASSERT_TRUE(SaveReport->isEnabled());
        const std::string report = Folder.Path(std::string(name) + ".csv");
        // The fake save dialog returns this name, and the HTML page is written beside it under the
        // same stem.
        Fake.dialogs.NextSaveNames.push_back(report);
        SaveReport->trigger();
        const std::string csv = ReadWhole(report);
        std::size_t listed = 0;
        // Counts each occurrence of the stopped field, resuming the search one byte past each hit.
        for (std::size_t at = csv.find(",未检查：检查已停止,"); at != std::string::npos;
             at = csv.find(",未检查：检查已停止,", at + 1)) {
            ++listed;
        }
        // There must be exactly one stopped line per row that has no verdict.
        EXPECT_EQ(listed, static_cast<std::size_t>(unchecked)) << csv;
        EXPECT_NE(ReadWhole(Folder.Path(std::string(name) + ".html"))
                      .find("<p>检查已停止：" + std::to_string(unchecked) + " 个文件未检查</p>"),
                  std::string::npos);
    }
}

TEST_F(CheckWindow, HeaderClickSortsByVerdictAndTheQueueFollows) {
    AddFiles(
        {Sample("whole.mp3"), Sample("notes.txt"), Sample("truncated.mp3"), Sample("whole.wav")});
    CheckAndWait();
    QHeaderView* header = Lv->header();
    // Clicks at the centre of the verdict header.
    const int middle = header->sectionViewportPosition(3) + header->sectionSize(3) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, 5));

    // Damaged comes first, then unknown format, then the two sound files in their earlier relative
    // order.
    const std::vector<std::string> expected = {Sample("truncated.mp3"), Sample("notes.txt"),
                                               Sample("whole.mp3"), Sample("whole.wav")};
    const TFileQueue& queue = MainForm().State().FileQueue;
    ASSERT_EQ(queue.Count(), 4u);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(queue[static_cast<std::size_t>(row)].FullPath,
                  expected[static_cast<std::size_t>(row)]);
        // Folder and file name together give the full path, so the list moved with the queue.
        EXPECT_EQ((RowText(Lv, row, 2) + RowText(Lv, row, 1)).toStdString(),
                  expected[static_cast<std::size_t>(row)]);
        // The number column is renumbered 1 to 4 after the sort.
        EXPECT_EQ(RowText(Lv, row, 0), QString::number(row + 1));
    }
    // A second click turns the order round.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, 5));
    // Descending order puts the sound files first and the damaged one last.
    EXPECT_EQ(queue[0].FullPath, Sample("whole.mp3"));
    EXPECT_EQ(queue[3].FullPath, Sample("truncated.mp3"));
    // The arrow stays where the last sort left it.
    EXPECT_EQ(header->sortIndicatorSection(), TCheckColumn::Column);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The names sort too, and the verdicts go with their rows.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(queue[0].FullPath, Sample("notes.txt"));
    EXPECT_EQ(queue[3].FullPath, Sample("whole.wav"));
    // whole.wav's verdict moved with its row to the end.
    EXPECT_EQ(Verdict(3), "正常");
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

// The fix run addresses rows by their place: while it goes, no header click moves a row, so
// every file is copied once, to its own copy, and its own row gets the tick.
TEST_F(CheckWindow, NoHeaderClickMovesARowWhileAFixRunGoes) {
    const std::vector<std::string> inputs = {Sample("whole.mp3"), Sample("notes.txt"),
                                             Sample("truncated.mp3"), Sample("whole.wav")};
    AddFiles(inputs);
    // Verdicts that a sort would put in another order.
    CheckAndWait();
    // Sends the run's copies into the test folder, where the loop below compares them with their
    // inputs.
    MainForm().State().OutputOptions = {true, 1, Folder.Folder()};
    QHeaderView* header = Lv->header();
    auto clickHeader = [header](int column) {
        const int middle =
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(middle, 5));
    };
    bool clicked = false;
    // Clicks every header while the run is going, and records that the run was still going after
    // the clicks.
    QTimer::singleShot(0, &MainForm(), [&] {
        for (int column = 0; column < Lv->model()->columnCount(); ++column) {
            clickHeader(column);
        }
        clicked = MainForm().State().FixRun.FixRunning;
    });
    // The timer fires inside this trigger, while the fix run works through the rows.
    Find<QAction>("menuFix")->trigger();

    EXPECT_TRUE(clicked);
    // During the run no sort took effect and the arrow is hidden.
    EXPECT_FALSE(header->isSortIndicatorShown());
    const TFileQueue& queue = MainForm().State().FileQueue;
    for (std::size_t row = 0; row < inputs.size(); ++row) {
        const int at = static_cast<int>(row);
        EXPECT_EQ(queue[row].FullPath, inputs[row]);
        EXPECT_EQ((RowText(Lv, at, 2) + RowText(Lv, at, 1)).toStdString(), inputs[row]);
        // Each row keeps its own file, is ticked, and has a copy equal to its input.
        EXPECT_EQ(RowIcon(Lv, at), TQueueModel::DoneIcon);
        EXPECT_EQ(ReadWhole(Folder.Path("[Fixed]" + RowText(Lv, at, 1).toStdString())),
                  ReadWhole(inputs[row]));
    }
    EXPECT_TRUE(ReportsSinceShown().empty());

    // Once the run is over the header sorts again.
    clickHeader(TCheckColumn::Column);
    // After the run, a click sorts by verdict again and the damaged file comes first.
    EXPECT_EQ(queue[0].FullPath, Sample("truncated.mp3"));
    EXPECT_TRUE(header->isSortIndicatorShown());
}

TEST_F(CheckWindow, SaveReportWritesCsvAndHtml) {
    AddFiles({Sample("whole.mp3"), Sample("truncated.wav")});
    CheckAndWait();
    const std::string csv = Folder.Path("report.csv");
    Fake.dialogs.NextSaveNames.push_back(csv);
    SaveReport->trigger();

    const std::string text = ReadWhole(csv);
    EXPECT_EQ(
        text.rfind("\xEF\xBB\xBF路径,大小,格式,时长,可解码时长,结论,详情,错误数,首个错误\r\n", 0),
        0u);
    // The path, then the size in bytes, the format, and the duration to two decimals.
    EXPECT_NE(text.find(Sample("whole.mp3") + ",48945,mp3,3.03,"), std::string::npos) << text;
    EXPECT_NE(text.find(",正常,,0,\r\n"), std::string::npos) << text;
    // A detail containing commas is quoted.
    EXPECT_NE(text.find(",\"损坏：文件被截断，缺少 40%（声明 529,998 字节，实有 317,998）\","),
              std::string::npos)
        << text;
    const std::string html = ReadWhole(Folder.Path("report.html"));
    EXPECT_NE(html.find("<td>正常</td>"), std::string::npos);
    // The page summarises how many files were checked and how many are not sound.
    EXPECT_NE(html.find("已检查 2 个文件，1 个不正常。"), std::string::npos);
    EXPECT_TRUE(ReportsSinceShown().empty());
}

// A GBK and a Latin-1 name: each file is checked under its own bytes, and the report's CSV
// file names it with those bytes.
TEST_F(CheckWindow, NamesThatAreNotUtf8AreCheckedAndReportedExactly) {
    const std::string song = Folder.Path("\xB8\xE8.mp3"); // "歌" in GBK
    const std::string picture = Folder.Path("caf\xE9.png");
    std::filesystem::copy_file(Sample("whole.mp3"), song);
    // The picture is saved under a plain name, then renamed with the filesystem call, so the
    // non-UTF-8 byte reaches the disk unchanged.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(QString::fromStdString(Folder.Path("plain.png"))));
    std::filesystem::rename(Folder.Path("plain.png"), picture);
    AddFiles({song, picture});
    CheckAndWait();

    EXPECT_EQ(Verdict(0), "正常");
    EXPECT_EQ(Verdict(1), "正常");
    // Saved into a folder whose name is not UTF-8, over an earlier report: the question comes
    // first there as anywhere else.
    const std::string reports = Folder.Path("\xB1\xA8\xB8\xE6"); // "报告" in GBK
    ASSERT_TRUE(std::filesystem::create_directory(reports));
    const std::string csv = reports + "/report.csv";
    // An earlier report at the chosen path forces the replace question.
    std::ofstream(csv) << "old";
    Fake.dialogs.NextSaveNames.push_back(csv);
    // The queued Yes answers that question.
    Fake.dialogs.NextAnswers.push_back(true);
    SaveReport->trigger();
    EXPECT_EQ(Fake.dialogs.Questions.size(), 1u);
    const std::string text = ReadWhole(csv);
    // A row starts with the song's raw bytes, right after the previous line's CRLF.
    EXPECT_NE(text.find("\r\n" + song + ",48945,mp3,"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n" + picture + ","), std::string::npos) << text;
    EXPECT_TRUE(ReportsSinceShown().empty());
}

// The report is two files: when either exists, one question names both before either is
// replaced, and nothing is written without a Yes.
struct ReplaceCase {
    const char* Name;
    bool CsvExists;
    bool HtmlExists;
    std::optional<bool> Answer; // nothing: the box is closed unanswered
};

// Makes gtest print the case by its name.
void PrintTo(const ReplaceCase& param, std::ostream* out) {
    *out << param.Name;
}

class SaveReportReplacing : public CheckWindow, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(SaveReportReplacing, AsksOnceNamingBothFiles) {
    const ReplaceCase& c = GetParam();
    AddFiles({Sample("whole.mp3")});
    CheckAndWait();
    const std::string csv = Folder.Path("report.csv");
    const std::string html = Folder.Path("report.html");
    for (const auto& [path, exists] :
         {std::pair{csv, c.CsvExists}, std::pair{html, c.HtmlExists}}) {
        if (exists) {
            std::ofstream(path) << "old";
        }
    }
    Fake.dialogs.NextSaveNames.push_back(csv);
    // When no answer is queued, the fake box closes unanswered.
    if (c.Answer) {
        Fake.dialogs.NextAnswers.push_back(*c.Answer);
    }
    SaveReport->trigger();

    // The question is asked only when at least one of the two files exists.
    const bool asked = c.CsvExists || c.HtmlExists;
    ASSERT_EQ(Fake.dialogs.Questions.size(), asked ? 1u : 0u);
    if (asked) {
        const QString question = Fake.dialogs.Questions[0];
        auto line = [](const std::string& path, bool exists) {
            return QString::fromStdString(path) +
                   QString::fromUtf8(exists ? "（替换已有文件）" : "（新文件）");
        };
        // The question is a heading line, then one line per file, marked as replacing an existing
        // file or as a new file.
        EXPECT_EQ(question, QString::fromUtf8("将报告保存为这两个文件吗？\n") +
                                line(csv, c.CsvExists) + "\n" + line(html, c.HtmlExists));
    }
    // Files are written when there was no question or the answer was Yes; an unanswered box counts
    // as No.
    const bool written = !asked || c.Answer.value_or(false);
    for (const auto& [path, exists] :
         {std::pair{csv, c.CsvExists}, std::pair{html, c.HtmlExists}}) {
        const bool there = QFile::exists(QString::fromStdString(path));
        if (written) {
            ASSERT_TRUE(there) << path;
            EXPECT_NE(ReadWhole(path), "old") << path;
        } else {
            // Otherwise each file is exactly as it was: absent, or still holding "old".
            EXPECT_EQ(there, exists) << path;
            EXPECT_TRUE(!there || ReadWhole(path) == "old") << path;
        }
    }
    EXPECT_TRUE(ReportsSinceShown().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveReportReplacing,
                         testing::Values(ReplaceCase{"NeitherExists", false, false, std::nullopt},
                                         ReplaceCase{"HtmlExistsAndYes", false, true, true},
                                         ReplaceCase{"HtmlExistsAndNo", false, true, false},
                                         ReplaceCase{"CsvExistsUnanswered", true, false,
                                                     std::nullopt},
                                         ReplaceCase{"BothExistAndYes", true, true, true},
                                         ReplaceCase{"BothExistAndNo", true, true, false}),
                         [](const auto& testCase) { return std::string(testCase.param.Name); });

// The error names the file that could not be written, here the page beside the CSV file.
TEST_F(CheckWindow, SaveReportNamesTheFileItCannotWrite) {
    AddFiles({Sample("whole.mp3")});
    CheckAndWait();
    const std::string html = Folder.Path("report.html");
    // A directory at the page's path makes writing the page fail even after the CSV name is
    // accepted.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(html)));
    Fake.dialogs.NextSaveNames.push_back(Folder.Path("report.csv"));
    // Yes is queued because the existing page path raises the replace question first.
    Fake.dialogs.NextAnswers.push_back(true);
    SaveReport->trigger();
    const std::vector<std::string> reports = ReportsSinceShown();
    ASSERT_EQ(reports.size(), 1u);
    // Exactly one error is reported, and its message begins by naming the page.
    EXPECT_EQ(reports[0].rfind("Cannot create file \"" + html + "\".", 0), 0u) << reports[0];
}

} // namespace
