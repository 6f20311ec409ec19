#pragma once

#include "app/gui/Program.h"
#include "platform/doubles/FakePlatform.h"
#include "support/ProgramFolderFixture.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TMainForm;

// The whole program on a temporary program folder, with the platform doubles. Unless a test
// clears QuickSplash, the splash wait of the show sequence is cut to nothing, also on a first
// run, so showing the main window is quick.
class ProgramFixture : public testing::Test {
protected:
    // The program folder starts with an empty "skins" folder and the eight face pictures,
    // "face/1a.jpg" to "face/4b.jpg", each a plain fill of FaceColor(image) for its Image1 to
    // Image8 (image 0 to 7).
    ProgramFixture();
    ~ProgramFixture() override;

    static QColor FaceColor(int image);

    // Makes the windows: the main window's create sequence runs.
    void Start();
    // Shows the main window (its show sequence runs) and waits until it is active.
    void Show();
    // Start, then Show.
    void StartAndShow();
    // The error boxes since the main window was last shown.
    std::vector<std::string> ReportsSinceShown() const;
    TMainForm& MainForm() const;

    template <class T> T* Find(const char* name) const {
        T* found = MainFormWidget()->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Queues the paths through the add command, as if chosen in the open dialog.
    void AddFiles(const std::vector<std::string>& paths);
    // Writes a file of the given size into the program folder; returns its path.
    std::string MakeFile(const std::string& name, std::int64_t size) const;

    FakePlatform Fake;
    ProgramFolderFixture Folder;
    // The decoder the program is made with: the double unless a test picks another before Start.
    Jpeg* JpegDecoder = &Fake.jpeg;
    // The skin engine likewise.
    SkinEngine* Skins = &Fake.skins;
    bool QuickSplash = true;
    std::unique_ptr<TProgram> Program;

private:
    QWidget* MainFormWidget() const;

    std::optional<Platform> m_services;
    std::size_t m_reportsAtShow = 0;
};
