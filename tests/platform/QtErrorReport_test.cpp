#include "platform/gui/QtErrorReport.h"

#include "QStringPrinter.h"
#include "support/MessageBoxSeen.h"
#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

TEST(QtErrorReport, ShowsTheErrorTextInACriticalBox) {
    MessageBoxSeen seen;
    ModalAnswer answer([&](QWidget* modal) { seen.RecordAndClickOk(modal); });
    QtErrorReport errors;
    // The text arrives in the system's 8-bit code page, UTF-8 here.
    errors.Report("Cannot open file \"/opt/velmora/face/3a.jpg\". 没有那个文件或目录");
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(seen.Title, "Velmora");
    EXPECT_EQ(seen.Text,
              QString("Cannot open file \"/opt/velmora/face/3a.jpg\". 没有那个文件或目录"));
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Buttons, QMessageBox::Ok);
}

TEST(QtErrorReport, PathWithTagsIsShownAsWritten) {
    MessageBoxSeen seen;
    ModalAnswer answer([&](QWidget* modal) { seen.RecordAndClickOk(modal); });
    QtErrorReport errors;
    // Short enough to stay on one line, so its width tells what is drawn.
    errors.Report("Cannot open file \"/<b>x/1a.jpg\". Is a directory");
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(seen.Text, "Cannot open file \"/<b>x/1a.jpg\". Is a directory");
    EXPECT_TRUE(seen.TextAsWritten);
}

} // namespace
