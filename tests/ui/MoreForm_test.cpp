/*
 * Checks the More window. Its tabs are built from the list file in the More folder, and each tab
 * holds a text browser showing its page. Entries past those written become pages named None. Links
 * are handed to the shell instead of being followed. The window keeps its designed size, controls
 * and close behaviour. Every test writes its files into the fixture folder before calling
 * StartWithProfile and Show.
 */
#include "InformationFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

namespace {

class MoreForm : public InformationFixture {
protected:
    // Finds the browser as a child of the tab's page widget; findChild gives null if a page has
    // none, and callers assume each page has one.
    QTextBrowser* Browser(int page) const {
        return More().PageControl1->widget(page)->findChild<QTextBrowser*>();
    }
    // Collects tab captions in tab order so a test can compare the whole list at once.
    QStringList Tabs() const {
        QStringList tabs;
        for (int i = 0; i < More().PageControl1->count(); ++i) {
            tabs << More().PageControl1->tabText(i);
        }
        return tabs;
    }
};

TEST_F(MoreForm, PagesComeFromTheListAndShowTheirFiles) {
    // This list uses CRLF line ends while other tests use LF, so both are read; the second page
    // lies in a subfolder, relative to More.
    Write("More/Velmora_MoreData.ini",
          "[data]\r\nCount=2\r\nMore0=tools.htm\r\n"
          "More0Name=Tools\r\nMore1=sub/player.htm\r\nMore1Name=Player\r\n");
    Write("More/tools.htm", "<html><body><h1>Velmora Tools</h1></body></html>");
    Write("More/sub/player.htm", "<html><body><p>A player</p></body></html>");
    StartWithProfile();
    Show();
    EXPECT_EQ(Tabs(), (QStringList{"Tools", "Player"}));
    EXPECT_EQ(More().PageControl1->currentIndex(), 0);
    EXPECT_TRUE(Browser(0)->toPlainText().contains("Velmora Tools"));
    EXPECT_TRUE(Browser(1)->toPlainText().contains("A player"));
    // The source is an absolute local file URL, showing that a relative entry is resolved against
    // the More folder.
    EXPECT_EQ(Browser(1)->source(),
              QUrl::fromLocalFile(QString::fromStdString(Folder.Path("More/sub/player.htm"))));
}

TEST_F(MoreForm, ExtraPagesAreCalledNoneAndSayTheirFileIsMissing) {
    // Count is 3 but only entry 0 is written, so pages 1 and 2 get the name None.
    Write("More/Velmora_MoreData.ini", "[data]\nCount=3\nMore0=tools.htm\nMore0Name=Tools\n");
    Write("More/tools.htm", "<p>Tools page</p>");
    StartWithProfile();
    Show();
    EXPECT_EQ(Tabs(), (QStringList{"Tools", "None", "None"}));
    EXPECT_TRUE(Browser(0)->toPlainText().contains("Tools page"));
    for (const int page : {1, 2}) {
        SCOPED_TRACE(page);
        // Each filler page starts with the program's not-found message naming the page None.
        EXPECT_TRUE(
            Browser(page)->toPlainText().startsWith(QString::fromUtf8("找不到页面 \"None\"。")));
    }
}

TEST_F(MoreForm, NoListOrNoCountGivesNoPages) {
    // Three lists give no pages: no file at all (the empty string means nothing is written), a
    // list without Count, and Count 0.
    for (const char* list :
         {"", "[data]\nMore0=tools.htm\nMore0Name=Tools\n", "[data]\nCount=0\n"}) {
        SCOPED_TRACE(list);
        if (*list != '\0') {
            Write("More/Velmora_MoreData.ini", list);
        }
        StartWithProfile();
        Show();
        EXPECT_EQ(More().PageControl1->count(), 0);
        Program.reset();
    }
}

TEST_F(MoreForm, EachBrowserKeepsTenPixelsFromItsSheet) {
    Write("More/Velmora_MoreData.ini", "[data]\nCount=1\nMore0=a.htm\nMore0Name=A\n");
    StartWithProfile();
    Show();
    // The window is shown and events processed so layout has set the geometry before it is
    // measured.
    More().show();
    QApplication::processEvents();
    const QWidget* sheet = More().PageControl1->widget(0);
    // The browser fills its sheet less 10 pixels on each side; the width check keeps a collapsed
    // layout from passing.
    EXPECT_EQ(Browser(0)->geometry(), sheet->rect().adjusted(10, 10, -10, -10));
    EXPECT_GT(Browser(0)->width(), 500);
    More().Close2->click();
    EXPECT_FALSE(More().isVisible());
}

TEST_F(MoreForm, LinksOpenThroughTheShellAndThePageStays) {
    Write("More/Velmora_MoreData.ini", "[data]\nCount=1\nMore0=tools.htm\nMore0Name=Tools\n");
    Write("More/tools.htm", "<a href=\"other.htm\">other</a>");
    StartWithProfile();
    Show();
    QTextBrowser* browser = Browser(0);
    // The source before any click; every link must leave it unchanged, so the browser never
    // navigates itself.
    const QUrl source = browser->source();
    struct Case {
        const char* link;
        std::string opened;
    };
    // Relative links resolve against the page's folder, including ../ leading out of More; web and
    // mail links pass through unchanged.
    const Case cases[] = {
        {"https://www.example.com/velmora/tools/", "https://www.example.com/velmora/tools/"},
        {"other.htm", Folder.Path("More/other.htm")},
        {"../Velmora_help.htm", Folder.Path("Velmora_help.htm")},
        {"mailto:support@example.com", "mailto:support@example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        Fake.shell.Opened.clear();
        emit browser->anchorClicked(QUrl(c.link));
        EXPECT_EQ(Fake.shell.Opened, std::vector<std::string>{c.opened});
        EXPECT_EQ(browser->source(), source);
    }
    // A place in the same page only scrolls it.
    Fake.shell.Opened.clear();
    emit browser->anchorClicked(QUrl("#top"));
    EXPECT_TRUE(Fake.shell.Opened.empty());
    // openLinks being false is what stops the browser from following links on its own.
    EXPECT_FALSE(browser->openLinks());
    EXPECT_TRUE(browser->toPlainText().contains("other"));
}

TEST_F(MoreForm, WindowHasItsDesignedControls) {
    StartWithProfile();
    Show();
    EXPECT_EQ(More().windowTitle(), "更多软件");
    // Sizes and positions are fixed pixel values from the window's design.
    EXPECT_EQ(More().size(), QSize(657, 446));
    EXPECT_EQ(More().PageControl1->geometry(), QRect(8, 8, 641, 385));
    EXPECT_EQ(More().Close2->text(), "关闭");
    EXPECT_EQ(More().Close2->pos(), QPoint(560, 408));
    EXPECT_TRUE(More().Close2->isDefault());
    EXPECT_EQ(More().FaceIco->pos(), QPoint(16, 400));
    More().show();
    // Escape alone closes the window.
    QTest::keyClick(&More(), Qt::Key_Escape);
    EXPECT_FALSE(More().isVisible());
}

} // namespace
