/*
 * Builds a TActivityPanel on its own, with a folder path that does not exist and no parent. It
 * checks each named child's place, the order in which the faces and the frame overlap, and the
 * captions, colours and progress-bar accessors. It then checks that the setters change only the
 * panel's own controls, and that a click on StopButton emits StopClicked once.
 */
#include "queue/gui/ActivityPanel.h"
#include "queue/gui/FacePane.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(ActivityPanel, HoldsItsControlsInPlaceAndStackedFaceOverFace) {
    TActivityPanel Panel1("/nonexistent/", nullptr);
    EXPECT_EQ(Panel1.objectName(), "Panel1");
    EXPECT_EQ(Panel1.geometry(), QRect(8, 80, 465, 353));
    EXPECT_TRUE(Panel1.isHidden());
    struct Place {
        const char* name;
        QRect geometry;
    };
    const Place places[] = {
        {"ImageCenter", {16, 24, 97, 97}},    {"TopStatus2", {166, 18, 218, 29}},
        {"ProgressBar1", {128, 64, 321, 16}}, {"ProgressBar2", {128, 88, 321, 17}},
        {"StopButton", {344, 120, 75, 25}},   {"Bevel2", {16, 160, 436, 105}},
        {"ImageFace1", {16, 163, 123, 102}},  {"ImageFace2", {120, 163, 123, 102}},
        {"ImageFace3", {224, 163, 123, 102}}, {"ImageFace4", {328, 163, 123, 102}},
        {"Bevel1", {16, 272, 433, 9}},        {"FilenameLabel", {16, 288, 68, 13}},
        {"Edit2", {16, 312, 225, 24}},
    };
    // The panes start at x 16, 120, 224 and 328 and are each 123 wide, so each overlaps its
    // neighbour by 19 columns (16 + 123 - 120).
    for (const Place& place : places) {
        const QWidget* widget = Panel1.findChild<QWidget*>(place.name);
        ASSERT_NE(widget, nullptr) << place.name;
        EXPECT_EQ(widget->geometry(), place.geometry) << place.name;
    }
    // Later siblings lie over earlier ones.
    QStringList stacking;
    // children() follows stacking order, since raise() moves a widget to the end of the list;
    // ImageFace1 after the other panes and Bevel2 last mean pane 1 and then the frame paint over
    // the rest.
    for (const QObject* child : Panel1.children()) {
        if (child->objectName().startsWith("ImageFace") || child->objectName() == "Bevel2") {
            stacking << child->objectName();
        }
    }
    EXPECT_EQ(stacking,
              (QStringList{"ImageFace2", "ImageFace3", "ImageFace4", "ImageFace1", "Bevel2"}));
    const auto* TopStatus2 = Panel1.findChild<QLabel*>("TopStatus2");
    EXPECT_EQ(TopStatus2->text(), "检查修复");
    EXPECT_EQ(TopStatus2->font().pixelSize(), 26);
    EXPECT_EQ(Panel1.findChild<QPushButton*>("StopButton")->text(), "停止");
    const auto* Edit2 = Panel1.findChild<QLineEdit*>("Edit2");
    EXPECT_EQ(Edit2->text(), "Edit2");
    EXPECT_EQ(Edit2->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(Edit2->palette().color(QPalette::Text), QColor(Qt::green));
    EXPECT_EQ(&Panel1.FileBar(), Panel1.findChild<QProgressBar*>("ProgressBar1"));
    EXPECT_EQ(&Panel1.RunBar(), Panel1.findChild<QProgressBar*>("ProgressBar2"));
    EXPECT_EQ(Panel1.FileBar().minimum(), 0);
    EXPECT_EQ(Panel1.RunBar().minimum(), 0);
}

TEST(ActivityPanel, ShowsWhatItIsToldInItsOwnControls) {
    TActivityPanel Panel1("/nonexistent/", nullptr);
    auto* TopStatus2 = Panel1.findChild<QLabel*>("TopStatus2");
    Panel1.SetTitle("检查内容");
    EXPECT_EQ(TopStatus2->text(), "检查内容");
    Panel1.ResetTitle();
    EXPECT_EQ(TopStatus2->text(), "检查修复");
    // The caption a language gave it comes back after another title.
    TopStatus2->setText("Check and Repair");
    Panel1.SetTitle("Check Contents");
    Panel1.SetTitle("Repair Damaged Files");
    Panel1.ResetTitle();
    EXPECT_EQ(TopStatus2->text(), "Check and Repair");

    // A name is shown as it is, never as markup, and the label grows to hold it.
    const auto* FilenameLabel = Panel1.findChild<QLabel*>("FilenameLabel");
    const QString name = "/media/<b>a long name of a queued file</b>.avi";
    Panel1.SetFilename(name);
    EXPECT_EQ(FilenameLabel->text(), name);
    // PlainText shows the tags as characters, and the width check shows the label is widened at
    // least to its size hint.
    EXPECT_EQ(FilenameLabel->textFormat(), Qt::PlainText);
    EXPECT_GE(FilenameLabel->width(), FilenameLabel->sizeHint().width());

    const auto* VerifyLabel = Panel1.findChild<QLabel*>("VerifyLabel");
    Panel1.ShowVerifying(true);
    EXPECT_FALSE(VerifyLabel->isHidden());
    Panel1.ShowVerifying(false);
    EXPECT_TRUE(VerifyLabel->isHidden());

    const auto* Edit2 = Panel1.findChild<QLineEdit*>("Edit2");
    const QString digits(200, QChar('7'));
    Panel1.SetDigits(digits);
    EXPECT_EQ(Edit2->text(), digits);
    // The 200 digits are longer than the field can show, and the cursor is left at 0 so their
    // start is visible.
    EXPECT_EQ(Edit2->cursorPosition(), 0);

    QPixmap red(10, 10);
    red.fill(Qt::red);
    // Indices start at 0, so index 2 draws into ImageFace3; the 10 by 10 picture still colours
    // pane pixel (60, 50), so it covers more than its own size, while the other panes stay empty.
    Panel1.DrawFace(2, red);
    const auto* ImageFace3 = Panel1.findChild<TFacePane*>("ImageFace3");
    EXPECT_EQ(ImageFace3->Bitmap().pixelColor(60, 50), QColor(Qt::red));
    EXPECT_TRUE(Panel1.findChild<TFacePane*>("ImageFace1")->Bitmap().isNull());
}

TEST(ActivityPanel, StopButtonClickIsItsStopSignal) {
    TActivityPanel Panel1("/nonexistent/", nullptr);
    int stops = 0;
    QObject::connect(&Panel1, &TActivityPanel::StopClicked, [&] { ++stops; });
    Panel1.findChild<QPushButton*>("StopButton")->click();
    EXPECT_EQ(stops, 1);
}

} // namespace
