#pragma once

#include "support/TextShownAsWritten.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QString>
#include <gtest/gtest.h>

// What a message box showed, recorded by an answer that then clicks its OK button.
struct MessageBoxSeen {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    // The text is shown character for character, tags included.
    bool TextAsWritten = false;

    void RecordAndClickOk(QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        Title = box->windowTitle();
        Text = box->text();
        Icon = box->icon();
        Buttons = box->standardButtons();
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        TextAsWritten = label != nullptr && label->text() == Text && TextShownAsWritten(*label);
        box->button(QMessageBox::Ok)->click();
    }
};
