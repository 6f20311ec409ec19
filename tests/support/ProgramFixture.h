#pragma once

#include "app/gui/Program.h"
#include "platform/doubles/FakePlatform.h"
#include "support/ProgramFolderFixture.h"

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class TMainForm;

// The whole program on a temporary program folder, with the platform doubles. The splash wait
// of the show sequence is cut to nothing, so showing the main window is quick.
class ProgramFixture : public testing::Test {
protected:
    ProgramFixture() = default;
    ~ProgramFixture() override;

    // Makes the windows: the main window's create sequence runs.
    void Start();
    // Start, then show the main window (its show sequence runs) and wait until it is active.
    void StartAndShow();
    TMainForm& MainForm() const;

    template <class T> T* Find(const char* name) const {
        T* found = MainFormWidget()->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Writes a file of the given size into the program folder; returns its path.
    std::string MakeFile(const std::string& name, std::int64_t size) const;

    FakePlatform Fake;
    ProgramFolderFixture Folder;
    std::unique_ptr<TProgram> Program;

private:
    QWidget* MainFormWidget() const;

    Platform m_services = Fake.Services();
};
