#include "queue/gui/ActivityPanel.h"

#include <QLabel>
#include <QLineEdit>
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
    for (const Place& place : places) {
        const QWidget* widget = Panel1.findChild<QWidget*>(place.name);
        ASSERT_NE(widget, nullptr) << place.name;
        EXPECT_EQ(widget->geometry(), place.geometry) << place.name;
    }
    // Later siblings lie over earlier ones.
    QStringList stacking;
    for (const QObject* child : Panel1.children()) {
        if (child->objectName().startsWith("ImageFace") || child->objectName() == "Bevel2") {
            stacking << child->objectName();
        }
    }
    EXPECT_EQ(stacking,
              (QStringList{"ImageFace2", "ImageFace3", "ImageFace4", "ImageFace1", "Bevel2"}));
    EXPECT_EQ(Panel1.TopStatus2->text(), "检查修复");
    EXPECT_EQ(Panel1.TopStatus2->font().pixelSize(), 26);
    EXPECT_EQ(Panel1.StopButton->text(), "停止");
    EXPECT_EQ(Panel1.Edit2->text(), "Edit2");
    EXPECT_EQ(Panel1.Edit2->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(Panel1.Edit2->palette().color(QPalette::Text), QColor(Qt::green));
    EXPECT_EQ(Panel1.ProgressBar1->minimum(), 0);
    EXPECT_EQ(Panel1.ProgressBar2->minimum(), 0);
}

} // namespace
