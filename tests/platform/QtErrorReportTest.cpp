/*
 * Checks that reporting an error opens a critical message box with the application's name as its
 * title, the text decoded from the 8-bit code page, and only an OK button. The handler records the
 * box's state and clicks OK, which lets Report return.
 */
#include "platform/gui/QtErrorReport.h"

#include "ModalAnswer.h"
#include "QStringPrinter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

TEST(QtErrorReport, ShowsTheErrorTextInACriticalBox) {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    ModalAnswer answer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    QtErrorReport errors;
    // The text arrives in the system's 8-bit code page, UTF-8 here.
    errors.Report("Cannot open file \"/opt/velmora/face/3a.jpg\". 没有那个文件或目录");
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(title, "Velmora");
    EXPECT_EQ(text, QString("Cannot open file \"/opt/velmora/face/3a.jpg\". 没有那个文件或目录"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

} // namespace
