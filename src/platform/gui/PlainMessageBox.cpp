#include "platform/gui/PlainMessageBox.h"

#include "platform/gui/ApplicationTitle.h"

void ShowPlainMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
