/*
 * Tests the program's start, show and close sequences. Start builds seven hidden windows. Show
 * loads the output options from option.ini and draws a random face icon for five windows, and a
 * failing step is reported while the later steps still run. Close writes the options back to
 * option.ini. The helpers write ICO files into SystemIco, each filled with a colour derived from
 * its number, so a window's face icon can be traced to the drawn number by reading its centre
 * pixel. The fake random source returns scripted numbers and records its calls and ranges.
 */
#include "app/gui/Unit1.h"
#include "app/gui/UnitSplash.h"
#include "settings/OutputOptionsStore.h"
#include "settings/gui/Unit2.h"
#include "support/ProgramFixture.h"
#include "support/ReadWhole.h"
#include "ui/gui/UnitAbout.h"
#include "ui/gui/UnitMore.h"
#include "ui/gui/UnitOtherSkin.h"
#include "ui/gui/UnitThank.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <fstream>

namespace {

class MainFormSequences : public ProgramFixture {
protected:
    // Face icons for the given numbers, in the program folder's "SystemIco".
    void MakeFaceIcons(std::initializer_list<int> numbers) {
        QDir(QString::fromStdString(Folder.Folder())).mkdir("SystemIco");
        QImage icon(32, 32, QImage::Format_ARGB32);
        for (const int n : numbers) {
            icon.fill(IconColor(n));
            // The test stops at the first icon that cannot be saved, since later checks depend on
            // every file existing.
            ASSERT_TRUE(icon.save(QString::fromStdString(IconPath(n)), "ICO"));
        }
    }
    // Every icon has a colour of its own.
    static QColor IconColor(int n) { return QColor::fromHsv(n * 10, 255, 255).toRgb(); }
    std::string IconPath(int n) const {
        return Folder.Path("SystemIco/" + std::to_string(n) + ".ico");
    }
    std::string OptionFile() const { return ReadWhole(Folder.Path("option.ini")); }
    bool HasFaceIcon(QWidget* window) const { return FaceIconColor(window).isValid(); }
    QColor FaceIconColor(QWidget* window) const {
        const QLabel* picture = window->findChild<QLabel*>("FaceIco");
        if (!picture || picture->pixmap().isNull()) {
            return {};
        }
        // (16, 16) is the centre of a 32 by 32 icon and lies inside its single fill colour.
        return picture->pixmap().toImage().pixelColor(16, 16);
    }
};

TEST_F(MainFormSequences, TheProgramMakesItsSevenWindows) {
    Start();
    const TProgramWindows& windows = Program->Windows();
    const std::pair<QWidget*, const char*> expected[] = {
        {windows.MainForm, "MainForm"},           {windows.AboutForm, "AboutForm"},
        {windows.MoreForm, "MoreForm"},           {windows.Form2, "Form2"},
        {windows.ThankForm, "ThankForm"},         {windows.FormSplash, "FormSplash"},
        {windows.FormOtherSkin, "FormOtherSkin"},
    };
    for (const auto& [window, name] : expected) {
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(window->objectName(), name);
        EXPECT_TRUE(window->isWindow());
        EXPECT_FALSE(window->isVisible());
    }
    // The window's start size and minimum size are fixed; the minimum is the size the layout test
    // uses to lift the panel.
    EXPECT_EQ(MainForm().size(), QSize(572, 472));
    EXPECT_EQ(MainForm().minimumSize(), QSize(528, 397));
    EXPECT_EQ(MainForm().font().family(), "宋体");
    EXPECT_EQ(MainForm().font().pixelSize(), 12);
}

TEST_F(MainFormSequences, ShowLoadsTheOutputOptionsAndAFaceIconForEachWindow) {
    std::ofstream(Folder.Path("option.ini"))
        << "[option]\nCreateNewOutputFile=0\nOutputDirOption=1\nOutputDirectory=/media/out\n";
    MakeFaceIcons({3, 7, 9, 12, 20});
    // The fake hands these numbers out in order, one per window drawn.
    Fake.random.Script = {3, 7, 9, 12, 20};
    StartAndShow();

    EXPECT_TRUE(Fake.errors.Reports.empty());
    EXPECT_EQ(Fake.random.Randomizes, 1);
    // The generator is seeded once and asked five times, each time with a range of 35.
    EXPECT_EQ(Fake.random.Ranges, (std::vector<int>{35, 35, 35, 35, 35}));
    // Drawn in the order about box, more-software, thanks, main window, preferences.
    const TProgramWindows& windows = Program->Windows();
    const std::pair<QWidget*, int> drawn[] = {{windows.AboutForm, 3},
                                              {windows.MoreForm, 7},
                                              {windows.ThankForm, 9},
                                              {windows.MainForm, 12},
                                              {windows.Form2, 20}};
    for (const auto& [window, n] : drawn) {
        EXPECT_EQ(FaceIconColor(window).rgb(), IconColor(n).rgb())
            << window->objectName().toStdString();
    }
    const TOutputOptions& options = MainForm().State().OutputOptions;
    EXPECT_FALSE(options.CreateNewOutputFile);
    EXPECT_EQ(options.OutputDirOption, 1);
    EXPECT_EQ(options.OutputDirectory, "/media/out");
    EXPECT_FALSE(Find<QTimer>("TimerSplash")->isActive());
    EXPECT_TRUE(Find<QLabel>("Label2")->font().italic());
}

TEST_F(MainFormSequences, AFailingShowStepIsReportedAndTheLaterStepsStillRun) {
    std::ofstream(Folder.Path("option.ini")) << "[option]\nOutputDirOption=1\n";
    MakeFaceIcons({3, 7, 12, 20}); // the thanks window's icon 9 is missing
    Fake.random.Script = {3, 7, 9, 12, 20};
    StartAndShow();

    ASSERT_EQ(Fake.errors.Reports.size(), 1u);
    // The report must begin with the quoted path of the missing icon.
    EXPECT_EQ(Fake.errors.Reports[0].rfind("Cannot open file \"" + IconPath(9) + "\". ", 0), 0u)
        << Fake.errors.Reports[0];
    EXPECT_TRUE(HasFaceIcon(Program->Windows().AboutForm));
    // The icon step stops at the missing thanks icon, so the main window, drawn after it, gets no
    // icon even though its file exists.
    EXPECT_FALSE(HasFaceIcon(&MainForm()));
    EXPECT_EQ(MainForm().State().OutputOptions.OutputDirOption, 1);
    // The file has no CreateNewOutputFile key, so that option keeps its default of true.
    EXPECT_TRUE(MainForm().State().OutputOptions.CreateNewOutputFile);
}

TEST_F(MainFormSequences, CloseWritesTheOutputOptions) {
    StartAndShow();
    ASSERT_EQ(Fake.errors.Reports.size(), 1u); // no face icons in the test folder
    MainForm().close();
    EXPECT_FALSE(MainForm().isVisible());
    // The written file starts with a blank line, uses CRLF endings and holds the default options,
    // since option.ini did not exist at show.
    EXPECT_EQ(OptionFile(), "\r\n[option]\r\nCreateNewOutputFile=1\r\nOutputDirOption=0\r\n"
                            "OutputDirectory=" +
                                DefaultOutputDirectory() + "\r\n");
    // Closing adds no report beyond the one for the missing icons.
    EXPECT_EQ(Fake.errors.Reports.size(), 1u);
}

TEST_F(MainFormSequences, AnUnreadableOptionFileIsReportedAtShowAndAtClose) {
    MakeFaceIcons({0});
    // A directory at option.ini makes both reading it at show and writing it at close fail, and
    // the window still closes.
    QDir(QString::fromStdString(Folder.Folder())).mkdir("option.ini");
    StartAndShow();
    ASSERT_EQ(Fake.errors.Reports.size(), 1u);
    EXPECT_NE(Fake.errors.Reports[0].find("option.ini"), std::string::npos);
    MainForm().close();
    ASSERT_EQ(Fake.errors.Reports.size(), 2u);
    EXPECT_NE(Fake.errors.Reports[1].find("option.ini"), std::string::npos);
    EXPECT_FALSE(MainForm().isVisible());
}

} // namespace
