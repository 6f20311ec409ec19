/*
 * Checks the about box and its thanks window as the whole program shows them with the fixture's
 * edition profile: label texts, places, fonts and colours, the stacking of the embossed title, the
 * thanks button that follows the thanks file found at start, the links opened through the fake
 * shell and the hidden gesture that reveals the memo. Each test calls StartWithProfile before
 * Show, so the profile is in place when the show sequence fills the labels. A test that starts the
 * program more than once resets Program at the end of each pass, so the next pass builds new
 * windows.
 */
#include "InformationFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Uses the shared fixture unchanged; the name only groups these tests.
class AboutForm : public InformationFixture {};

TEST_F(AboutForm, LabelsShowTheProfile) {
    StartWithProfile();
    Show();
    EXPECT_EQ(About().windowTitle(), "About");
    // One row per label: its text, its top-left place inside the box, its font size in pixels,
    // whether it is bold, and its text colour.
    struct Expected {
        QLabel* label;
        const char* text;
        QPoint place;
        int pixels;
        bool bold;
        QColor colour;
    };
    // The three title rows are in creation order, white shadow, grey middle and black top, each
    // moved by a pixel or two (246,36 then 248,35 then 248,34) so the layers show as an embossed
    // title; Label1 shows nothing at all.
    const Expected labels[] = {
        {About().Company, "Brand", {248, 11}, 19, true, Qt::black},
        {About().ProductName1, "Title", {246, 36}, 48, true, Qt::white},
        {About().ProductName3, "Title", {248, 35}, 48, true, Qt::gray},
        {About().ProductName2, "Title", {248, 34}, 48, true, Qt::black},
        {About().VersionSM, "General", {248, 84}, 13, true, Qt::black},
        {About().Version, "Version:2.5", {248, 107}, 13, false, Qt::black},
        {About().CopyrightYeah, "Copyright (C) 2023-2026", {248, 128}, 13, false, Qt::black},
        {About().Copyright, "Company Ltd", {248, 150}, 13, false, Qt::black},
        {About().URL, "https://www.example.com/velmora/", {248, 168}, 11, false, Qt::blue},
        {About().EMAIL, "support@example.com", {245, 193}, 11, false, Qt::blue},
        {About().Label1, "", {249, 211}, 12, false, Qt::blue},
    };
    for (const Expected& e : labels) {
        // Names the label in any failure, so the failures of one row can be told from another's.
        SCOPED_TRACE(e.label->objectName().toStdString());
        EXPECT_EQ(e.label->text(), e.text);
        EXPECT_EQ(e.label->pos(), e.place);
        EXPECT_EQ(e.label->font().pixelSize(), e.pixels);
        EXPECT_EQ(e.label->font().bold(), e.bold);
        // WindowText is the palette role a QLabel paints its text with.
        EXPECT_EQ(e.label->palette().color(QPalette::WindowText), e.colour);
        // No label paints its own background, so whatever lies behind it shows through.
        EXPECT_FALSE(e.label->autoFillBackground());
        // Plain text keeps profile strings from being read as markup, which the markup test below
        // relies on.
        EXPECT_EQ(e.label->textFormat(), Qt::PlainText);
    }
    EXPECT_TRUE(About().URL->font().underline());
    EXPECT_FALSE(About().EMAIL->font().underline());
    // Embossed: white, grey, then black on top.
    const QObjectList& stacking = About().children();
    // children() lists siblings in stacking order and later ones paint over earlier ones, so these
    // two checks put the black layer on top.
    EXPECT_LT(stacking.indexOf(About().ProductName1), stacking.indexOf(About().ProductName3));
    EXPECT_LT(stacking.indexOf(About().ProductName3), stacking.indexOf(About().ProductName2));
    // The box keeps a fixed size; its width of 594 is also the bound in the long-title test.
    EXPECT_EQ(About().size(), QSize(594, 377));
    EXPECT_TRUE(About().Memo1->isHidden());
    // The memo holds its text while hidden; only the hidden gesture shows it.
    EXPECT_EQ(About().Memo1->toPlainText(), "Date:06-09-2003");
}

// The hand marks the two links; the company label is no link (its click is the hidden gesture's).
TEST_F(AboutForm, OnlyTheLinksShowTheHandCursor) {
    StartWithProfile();
    Show();
    // WA_SetCursor is set only when a cursor was given explicitly, so its absence shows the
    // company label has no cursor of its own.
    EXPECT_FALSE(About().Company->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(About().Company->cursor().shape(), Qt::ArrowCursor);
    for (const QLabel* link : {About().URL, About().EMAIL}) {
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor)
            << link->objectName().toStdString();
    }
}

TEST_F(AboutForm, LongTitleIsMadeSmallerToStayInsideTheBox) {
    StartWithProfile();
    // Changed after StartWithProfile and before Show, because the title is read when the box is
    // shown.
    MainForm().State().EditionProfile.ProductTitle = "A Very Long Media Repair Studio Title";
    Show();
    const int pixels = About().ProductName2->font().pixelSize();
    // Only bounds are checked: any size below the design 48 and not under 12 passes, so the
    // shrinking steps may change.
    EXPECT_LT(pixels, 48);
    EXPECT_GE(pixels, 12);
    // All three layers must share the smaller size, or the embossing would come apart.
    for (QLabel* title : {About().ProductName1, About().ProductName3, About().ProductName2}) {
        SCOPED_TRACE(title->objectName().toStdString());
        EXPECT_EQ(title->text(), "A Very Long Media Repair Studio Title");
        EXPECT_EQ(title->font().pixelSize(), pixels);
        EXPECT_TRUE(title->font().bold());
    }
    // geometry().right() is the last pixel column, x plus width minus 1, and it must stay at least
    // 8 pixels inside the box.
    EXPECT_LE(About().ProductName2->geometry().right(), 594 - 8);
}

TEST_F(AboutForm, ProfileTextsThatLookLikeMarkupShowAsTheyStand) {
    StartWithProfile();
    // Markup that would turn bold and decode an entity if the label read rich text.
    MainForm().State().EditionProfile.BrandName = "<b>Bold</b> &amp;";
    Show();
    EXPECT_EQ(About().Company->text(), "<b>Bold</b> &amp;");
    EXPECT_EQ(About().Company->textFormat(), Qt::PlainText);
}

TEST_F(AboutForm, ThanksButtonFollowsTheFileAsItWasAtStart) {
    // One pass without the file and one with it; each pass starts the program anew.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present);
        const std::string path = Folder.Path("Velmora_thank.txt");
        // Removes whatever an earlier pass wrote, so the first pass really starts without the
        // file.
        QFile::remove(QString::fromStdString(path));
        if (present) {
            Write("Velmora_thank.txt", "Thanks\n");
        }
        StartWithProfile();
        Show();
        // isVisibleTo asks whether the button would show along with the box, whether or not the
        // box is on screen now.
        EXPECT_EQ(About().ThankButton->isVisibleTo(&About()), present);
        // Later changes to the file do not matter.
        if (present) {
            QFile::remove(QString::fromStdString(path));
        } else {
            Write("Velmora_thank.txt", "Thanks\n");
        }
        EXPECT_EQ(About().ThankButton->isVisibleTo(&About()), present);
        // Drops the program, so the next pass's start reads the file again.
        Program.reset();
    }
}

TEST_F(AboutForm, ThanksWindowIsRefilledFromTheFileAtEveryClick) {
    // Lines beginning with // are dropped and CRLF ends count as line ends: the first line goes,
    // the blank line stays empty and " //blank-led" stays because it begins with a space, giving
    // "\n //blank-led".
    Write("Velmora_thank.txt", "// comment\r\n\r\n //blank-led\r\n");
    StartWithProfile();
    Show();
    // Counted here, so the final check sees only reports made by the two clicks.
    const std::size_t reports = Fake.errors.Reports.size();
    // ShownModally closes the window as soon as it is up and returns it, so this proves the click
    // opened the thanks window.
    EXPECT_EQ(ShownModally([this] { About().ThankButton->click(); }), &Thank());
    EXPECT_EQ(Thank().Memo1->toPlainText(), "\n //blank-led");

    // Rewritten between clicks: the second click must show the new text, so the window cannot be
    // filled once only; "//not Carol" is dropped and the last newline adds no empty line.
    Write("Velmora_thank.txt", "Alice\nBob\n//not Carol\n");
    EXPECT_EQ(ShownModally([this] { About().ThankButton->click(); }), &Thank());
    EXPECT_EQ(Thank().Memo1->toPlainText(), "Alice\nBob");
    EXPECT_TRUE(Thank().Memo1->isReadOnly());
    EXPECT_EQ(Fake.errors.Reports.size(), reports);
}

TEST_F(AboutForm, ThanksFileRemovedAfterStartIsReportedAndNoWindowOpens) {
    // The file exists at start, so the button is shown; removing it afterwards leaves the button
    // there for the click to fail on.
    const std::string path = Write("Velmora_thank.txt", "Alice\n");
    StartWithProfile();
    Show();
    QFile::remove(QString::fromStdString(path));
    const std::size_t reports = Fake.errors.Reports.size();
    EXPECT_EQ(ShownModally([this] { About().ThankButton->click(); }), nullptr);
    // Exactly one report, naming the failure and then the path on its own line, and no modal
    // window comes up.
    ASSERT_EQ(Fake.errors.Reports.size(), reports + 1);
    EXPECT_EQ(Fake.errors.Reports.back(), "File not found\n" + path);
}

TEST_F(AboutForm, LinksOpenWhatTheLabelsShow) {
    StartWithProfile();
    Show();
    // Click presses and releases the left button at the label's centre.
    Click(About().URL);
    Click(About().EMAIL);
    // The home page opens as shown, and the mail address is opened with mailto: put in front of
    // it.
    EXPECT_EQ(Fake.shell.Opened, (std::vector<std::string>{"https://www.example.com/velmora/",
                                                           "mailto:support@example.com"}));
    // A text put there later, as a language file does, is what opens.
    About().URL->setText("https://example.org/other/");
    // The link is read from the label at click time, not kept from the profile.
    Click(About().URL);
    EXPECT_EQ(Fake.shell.Opened.back(), "https://example.org/other/");
    // Other labels are no links.
    Click(About().Copyright);
    Click(About().Company);
    EXPECT_EQ(Fake.shell.Opened.size(), 3u);
}

TEST_F(AboutForm, HiddenGestureShowsTheMemoForTheRestOfTheRun) {
    StartWithProfile();
    Show();
    QLabel* image = About().Image1;
    // One try of the gesture: a left click on the company label, then on the image a right-button
    // press inside FirstRegion and a release inside SecondRegion, with the given modifiers held at
    // the press and at the release.
    const auto gesture = [&](Qt::KeyboardModifiers down, Qt::KeyboardModifiers up) {
        Click(About().Company);
        Send(image, QEvent::MouseButtonPress, TRevealGesture::FirstRegion.center(), down,
             Qt::RightButton);
        Send(image, QEvent::MouseButtonRelease, TRevealGesture::SecondRegion.center(), up,
             Qt::RightButton);
    };
    // The same modifiers at both ends do not reveal the memo; it takes FirstPair at the press and
    // SecondPair at the release.
    gesture(TRevealGesture::FirstPair, TRevealGesture::FirstPair);
    EXPECT_TRUE(About().Memo1->isHidden());
    gesture(TRevealGesture::FirstPair, TRevealGesture::SecondPair);
    EXPECT_FALSE(About().Memo1->isHidden());

    // Closing and opening the box again keeps it, with no new gesture.
    About().show();
    About().close();
    About().show();
    EXPECT_TRUE(About().Memo1->isVisible());
    About().close();
    // Revealing the memo leaves the image at its design size.
    EXPECT_EQ(image->size(), QSize(223, 358));
}

TEST_F(AboutForm, OkButtonAndEscapeCloseTheBox) {
    StartWithProfile();
    Show();
    EXPECT_TRUE(About().Button1->isDefault());
    // The button captions are design texts, not profile texts.
    EXPECT_EQ(About().Button1->text(), "确定");
    EXPECT_EQ(About().ThankButton->text(), "感谢");
    EXPECT_EQ(About().Button1->pos(), QPoint(464, 336));
    EXPECT_EQ(About().ThankButton->pos(), QPoint(296, 336));
    EXPECT_EQ(About().FaceIco->geometry(), QRect(248, 328, 33, 33));
    About().show();
    About().Button1->click();
    EXPECT_FALSE(About().isVisible());
    About().show();
    // Escape closes the box just as the OK button does.
    QTest::keyClick(&About(), Qt::Key_Escape);
    EXPECT_FALSE(About().isVisible());
}

TEST_F(AboutForm, ThanksWindowClosesByItsButtonAndByEscape) {
    StartWithProfile();
    Show();
    // The thanks window keeps its design title and layout before any language is applied.
    EXPECT_EQ(Thank().windowTitle(), "感谢");
    EXPECT_EQ(Thank().size(), QSize(482, 331));
    EXPECT_EQ(Thank().Memo1->geometry(), QRect(8, 8, 465, 273));
    EXPECT_EQ(Thank().FaceIco->pos(), QPoint(8, 292));
    Thank().show();
    QTest::keyClick(&Thank(), Qt::Key_Escape);
    EXPECT_FALSE(Thank().isVisible());
    Thank().show();
    Thank().Button1->click();
    EXPECT_FALSE(Thank().isVisible());
}

} // namespace
