/*
 * Checks that two labels of the main window show text holding tags and entities literally rather
 * than as markup: the file label during a fix run, and the company label taken from the edition
 * profile.
 */
#include "app/gui/Unit1.h"
#include "support/ProgramFixture.h"
#include "support/TextShownAsWritten.h"

#include <QAction>
#include <QDir>
#include <QLabel>

namespace {

using PlainTextLabels = ProgramFixture;

TEST_F(PlainTextLabels, FileLabelShowsAQueuedPathWithTagsAsWritten) {
    StartAndShow();
    const std::size_t reports = Fake.errors.Reports.size();
    // A folder with a tag in its name gives the queued path two tag-like parts, and the report
    // count taken above must not grow during the run.
    ASSERT_TRUE(QDir(QString::fromStdString(Folder.Folder())).mkdir("<b>bold"));
    const std::string input = MakeFile("<b>bold/<i>song.mp3", 3000);
    AddFiles({input});
    Find<QAction>("menuFix")->trigger();
    const QLabel* label = Find<QLabel>("FilenameLabel");
    EXPECT_EQ(label->text().toStdString(), input);
    EXPECT_TRUE(TextShownAsWritten(*label));
    EXPECT_EQ(Fake.errors.Reports.size(), reports);
}

TEST_F(PlainTextLabels, CompanyLabelShowsTagsAsWritten) {
    Start();
    MainForm().State().EditionProfile.CompanyName = "<h1>Velmora</h1> &amp; <b>Co</b>";
    Show();
    const QLabel* label = Find<QLabel>("Label2");
    EXPECT_EQ(label->text(), "<h1>Velmora</h1> &amp; <b>Co</b>");
    EXPECT_TRUE(TextShownAsWritten(*label));
}

} // namespace
