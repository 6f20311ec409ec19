#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <gtest/gtest.h>

// What a message box showed, recorded by an answer that then clicks its OK button.
struct MessageBoxSeen {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;

    void RecordAndClickOk(QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        Title = box->windowTitle();
        Text = box->text();
        Icon = box->icon();
        Buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    }
};
