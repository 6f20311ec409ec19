#pragma once

#include "platform/doubles/FakePlatform.h"
#include "settings/gui/Unit2.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFolderFixture.h"
#include "support/ReadWhole.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A Preferences dialog on a temporary program folder, with the platform answered by doubles.
class PreferencesTest : public ::testing::Test {
protected:
    template <class Widget = QWidget> Widget* Find(const QString& name) {
        auto* widget = Form.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    QAbstractButton* Button(const QString& name) { return Find<QAbstractButton>(name); }
    bool Checked(const QString& name) { return Button(name)->isChecked(); }
    bool Enabled(const QString& name) { return Find(name)->isEnabled(); }

    // A user's click: the button's page is brought to the front first, as a user would.
    void Click(const QString& name) {
        QAbstractButton* button = Button(name);
        auto* tabs = Find<QTabWidget>("PageControl1");
        for (QWidget* w = button; w != nullptr; w = w->parentWidget()) {
            if (tabs->indexOf(w) >= 0) {
                tabs->setCurrentWidget(w);
            }
        }
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Shows the dialog modally as the main window does; user acts once the dialog is up and
    // has to close it. A dialog left open fails the test and is closed.
    void Execute(TOutputOptions& options, const std::function<void()>& user) {
        ModalAnswer answer([&](QWidget* modal) {
            EXPECT_EQ(modal, &Form);
            user();
        });
        Form.Execute(options);
        EXPECT_TRUE(answer.Answered());
        EXPECT_TRUE(answer.Unexpected().isEmpty()) << "the dialog stayed open";
    }

    // The four ways a user closes the dialog: OK, Cancel, Esc and the close box.
    std::vector<std::pair<const char*, std::function<void()>>> WaysOfClosing() {
        return {
            {"OK", [this] { Click("Button2"); }},
            {"Cancel", [this] { Click("Button3"); }},
            {"Esc", [this] { QTest::keyClick(&Form, Qt::Key_Escape); }},
            {"close box", [this] { Form.close(); }},
        };
    }

    std::string OptionIni() const { return Folder.Path("option.ini"); }

    void PutOptionIni(const std::string& bytes) const {
        std::ofstream out(OptionIni(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::string GetOptionIni() const { return ReadWhole(OptionIni()); }

    ProgramFolderFixture Folder;
    FakePlatform Fake;
    Platform Services = Fake.Services();
    TForm2 Form{Services, Folder.Folder()};
};
