#include "BuildConfig.h"
#include "app/gui/Unit1.h"
#include "queue/gui/RunEndLine.h"
#include "support/ProgramFixture.h"
#include "support/ReadWhole.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <filesystem>

namespace {

// The program switched to English from its language menu's handler, with the shipped file:
// its own texts from then on are the file's.
class EnglishTexts : public ProgramFixture {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::string(SourceDataFolder) + "Velmora_English.ini",
                                   Folder.Path("Velmora_English.ini"));
        StartAndShow();
        MainForm().State().EditionProfile.ShortName = "Velmora";
        MainForm().ApplyLanguage("English");
        Line = Find<TRunEndLine>("RunEndLine");
    }

    TRunEndLine* Line = nullptr;
};

TEST_F(EnglishTexts, ARunSaysItsTimeLeftAndItsEnd) {
    const std::string out = Folder.Path("out");
    std::filesystem::create_directory(out);
    MainForm().State().OutputOptions = {true, 1, out};
    AddFiles({MakeFile("long.mpg", 300 * 1024), MakeFile("short.mp3", 10)});
    // The run's first message pump waits, so the run has gone on for more than half a second
    // at its next steps: long enough to measure.
    QTimer::singleShot(0, &MainForm(), [] { QThread::msleep(700); });
    Find<QAction>("menuFix")->trigger();

    const QString timeLeft = Find<QLabel>("TimeLeftLabel")->text();
    EXPECT_TRUE(
        QRegularExpression(QString::fromUtf8(R"(^\d+(\.\d)? [KMG]B/s \x{b7} \d+:\d\d left$)"))
            .match(timeLeft)
            .hasMatch())
        << timeLeft.toStdString();
    EXPECT_EQ(Line->Text().toStdString(), "Files done: 2, copies in " + out);
}

TEST_F(EnglishTexts, ADropSaysWhatItPassedOver) {
    const std::string song = MakeFile("song.mp3", 10);
    AddFiles({song});
    MainForm().OpenHandedFiles({song, MakeFile("notes.txt", 10)});
    EXPECT_EQ(Line->Text(), "Files skipped: 1 unsupported, 1 already in the list");
}

TEST_F(EnglishTexts, TheReportIsHeadedAndCounted) {
    AddFiles({MakeFile("noise.mp3", 4096)});
    Find<QAction>("menuCheck")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Find<QWidget>("Panel1")->isVisible(); }, 60'000));
    const std::string csv = Folder.Path("report.csv");
    Fake.dialogs.NextSaveNames.push_back(csv);
    Find<QAction>("menuSaveReport")->trigger();

    EXPECT_EQ(ReadWhole(csv).rfind("\xEF\xBB\xBFpath,size,format,duration,decoded duration,"
                                   "verdict,detail,error count,first error\r\n",
                                   0),
              0u);
    const std::string html = ReadWhole(Folder.Path("report.html"));
    EXPECT_NE(html.find("<h1>Velmora content check</h1>\n<p>Files checked: 1, not OK: 1.</p>"),
              std::string::npos)
        << html;
    // The panel has its own caption back, in the language's words.
    EXPECT_EQ(Find<QLabel>("TopStatus2")->text(), "Check and Repair");
}

} // namespace
