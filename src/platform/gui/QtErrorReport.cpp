/*
 * Shows an error's byte text, converted for display, as a critical box over the active window.
 */
#include "platform/gui/QtErrorReport.h"

#include "platform/BytePaths.h"
#include "platform/gui/PlainMessageBox.h"

#include <QApplication>

void QtErrorReport::Report(const std::string& text) {
    ShowPlainMessageBox(QApplication::activeWindow(), QMessageBox::Critical, TextOfBytes(text));
}
