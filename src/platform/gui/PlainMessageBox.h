#pragma once

#include <QMessageBox>
#include <QString>

// A modal message box with an OK button under the application title. The text is shown as it
// stands: paths and names from outside the program may hold "<", which is never markup here.
void ShowPlainMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text);
// The same box as a question with Yes and No, No the default; true only when Yes is chosen.
bool AskPlainQuestion(QWidget* parent, const QString& question);
