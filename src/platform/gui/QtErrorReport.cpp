#include "platform/gui/QtErrorReport.h"

#include "platform/gui/ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>

void QtErrorReport::Report(const std::string& text) {
    QMessageBox::critical(QApplication::activeWindow(), ApplicationTitle,
                          QString::fromLocal8Bit(text), QMessageBox::Ok);
}
