// Files given on the command line, or handed over by a later start, reach the queue as a drop
// of them does.

#include "app/gui/Unit1.h"
#include "support/ProgramFixture.h"

#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

class HandOver : public ProgramFixture {
protected:
    void SetUp() override { StartAndShow(); }

    // Returns the queue's full paths in queue order, so the comparison also checks order.
    std::vector<std::string> Queued() {
        std::vector<std::string> paths;
        const TFileQueue& queue = MainForm().State().FileQueue;
        for (std::size_t i = 0; i < queue.Count(); ++i) {
            paths.push_back(queue[i].FullPath);
        }
        return paths;
    }
};

TEST_F(HandOver, FilesAndFoldersAreQueuedAsADropOfThemIs) {
    const std::string song = MakeFile("song.mp3", 10);
    const std::string notes = MakeFile("notes.txt", 10);
    const std::string album = Folder.Path("album");
    // Creates album/cd2 so the handed-over folder has a subfolder to search.
    std::filesystem::create_directories(album + "/cd2");
    std::ofstream(album + "/01.mp3") << "x";
    std::ofstream(album + "/cd2/01.mp3") << "x";
    std::ofstream(album + "/cover.txt") << "x";
    // A name with a non-ASCII byte checks that such names are queued too.
    std::ofstream(album + "/caf\xE9.mp3") << "x";

    MainForm().OpenHandedFiles({song, notes, album});
    // notes.txt and cover.txt are left out, and the .mp3 files inside the folder, including the
    // one in cd2, are queued after the single song.
    EXPECT_EQ(Queued(), (std::vector<std::string>{song, album + "/01.mp3", album + "/caf\xE9.mp3",
                                                  album + "/cd2/01.mp3"}));
    EXPECT_TRUE(ReportsSinceShown().empty());
    // Qt's clean-up of the folder cannot name it.
    std::filesystem::remove(album + "/caf\xE9.mp3");
}

TEST_F(HandOver, ALaterStartWithoutFilesBringsTheWindowBack) {
    MainForm().showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return MainForm().isMinimized(); }, 1000));
    // An empty hand-over still restores the minimized window and queues nothing.
    MainForm().OpenHandedFiles({});
    EXPECT_FALSE(MainForm().isMinimized());
    EXPECT_TRUE(MainForm().isVisible());
    EXPECT_TRUE(Queued().empty());
}

} // namespace
