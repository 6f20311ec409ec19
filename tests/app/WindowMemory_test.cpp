#include "app/gui/Unit1.h"
#include "settings/WindowMemory.h"
#include "support/ProgramFixture.h"
#include "support/ReadWhole.h"

#include <QGuiApplication>
#include <QScreen>
#include <filesystem>

namespace {

class WindowMemoryWindow : public ProgramFixture {
protected:
    // Closes the program as the user does and starts it again on the same folder, with a new
    // process's dialogs.
    void Restart() {
        MainForm().close();
        Program.reset();
        Fake.dialogs.FilesFolderNow.clear();
        StartAndShow();
    }
    QPoint Centred() const {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        return screen.center() - MainForm().rect().center();
    }
};

TEST_F(WindowMemoryWindow, PlaceSizeAndAddFolderComeBackAtTheNextStart) {
    StartAndShow();
    // The first start, with nothing kept: centred at the first size.
    EXPECT_EQ(MainForm().size(), QSize(572, 472));
    EXPECT_EQ(MainForm().pos(), Centred());
    const std::string music = Folder.Path("music");
    std::filesystem::create_directory(music);
    AddFiles({MakeFile("music/a.mp3", 10)});
    const QRect place(30, 40, 640, 500);
    MainForm().setGeometry(place);

    Restart();
    EXPECT_EQ(MainForm().geometry(), place);
    EXPECT_EQ(Fake.dialogs.FilesFolderNow, music);
    AddFiles({MakeFile("b.mp3", 10)});
    EXPECT_EQ(Fake.dialogs.FilesFolders.back(), music);
    // option.ini is written by the close as it always was, with nothing of this.
    const std::string options = ReadWhole(Folder.Path("option.ini"));
    EXPECT_NE(options.find("OutputDirectory="), std::string::npos);
    for (const char* key : {"Left", "Width", "AddFolder", "music"}) {
        EXPECT_EQ(options.find(key), std::string::npos) << key;
    }
}

// A place kept partly past the screen's edge (from a larger screen, or another scale) opens
// whole on the screen, at its kept size.
TEST_F(WindowMemoryWindow, APlacePartlyOffTheScreenOpensWholeOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    TWindowMemory memory;
    memory.Left = screen.right() - 100;
    memory.Top = screen.top() + 10;
    memory.Width = 560;
    memory.Height = 420;
    SaveWindowMemory(Folder.Folder(), memory);
    StartAndShow();
    EXPECT_EQ(MainForm().size(), QSize(560, 420));
    EXPECT_TRUE(screen.contains(MainForm().geometry())) << screen.width() << "x" << screen.height();
}

TEST_F(WindowMemoryWindow, APlaceOnNoScreenOpensCentred) {
    const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
    TWindowMemory memory;
    memory.Left = screens.right() + 500;
    memory.Top = screens.bottom() + 500;
    memory.Width = 600;
    memory.Height = 420;
    SaveWindowMemory(Folder.Folder(), memory);
    StartAndShow();
    EXPECT_EQ(MainForm().pos(), Centred());
    // Not taken for an error either.
    for (const std::string& report : Fake.errors.Reports) {
        EXPECT_EQ(report.find("window.ini"), std::string::npos) << report;
    }
}

} // namespace
