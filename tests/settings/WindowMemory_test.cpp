/*
 * These tests cover the window memory saved in window.ini in the program folder: position, size,
 * the maximized flag and the add-files folder. Saved values must load back exactly. A missing
 * file, or one with no real size, loads as the default memory. A folder name that would not come
 * back unchanged is dropped while the rest is kept. Saving never touches option.ini, and a write
 * that fails part way leaves the earlier file whole. A file that cannot be read raises AppError.
 */
#include "settings/WindowMemory.h"

#include "platform/AppError.h"
#include "platform/ProcessSignals.h"
#include "settings/OutputOptionsStore.h"
#include "support/ProgramFolderFixture.h"
#include "support/ReadWhole.h"

#include <QDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

class WindowMemoryStore : public testing::Test {
protected:
    ProgramFolderFixture Folder;
};

// Builds a memory from its fields; the folder is moved in.
TWindowMemory Memory(int left, int top, int width, int height, bool maximized, std::string folder) {
    TWindowMemory memory;
    memory.Left = left;
    memory.Top = top;
    memory.Width = width;
    memory.Height = height;
    memory.Maximized = maximized;
    memory.AddFolder = std::move(folder);
    return memory;
}

TEST_F(WindowMemoryStore, WhatIsSavedComesBackExactly) {
    // Covers negative coordinates, non-ASCII bytes in the folder, an all-zero geometry, a tab
    // inside a folder name and an empty folder.
    const TWindowMemory cases[] = {
        Memory(40, 60, 700, 500, false, "/media/music"),
        // Off the primary screen's left and top edges, on a screen left of it.
        Memory(-1500, -20, 528, 397, true, "/home/ren\xE9/\xD5\xC5\xC8\xFD"),
        Memory(0, 0, 0, 0, false, "/a folder/with\ttab inside"),
        Memory(10, 20, 600, 450, false, ""),
    };
    // Every case saves into the same folder, so each save must fully replace the one before it.
    for (const TWindowMemory& memory : cases) {
        SCOPED_TRACE(memory.AddFolder);
        SaveWindowMemory(Folder.Folder(), memory);
        EXPECT_EQ(LoadWindowMemory(Folder.Folder()), memory);
    }
}

TEST_F(WindowMemoryStore, NothingKeptGivesTheEmptyMemory) {
    // With no window.ini at all, the loaded memory equals the default TWindowMemory.
    EXPECT_EQ(LoadWindowMemory(Folder.Folder()), TWindowMemory());
    // A size that is no size is none: the window opens centred.
    std::ofstream(Folder.Path("window.ini"), std::ios::binary)
        << "[MainForm]\r\nLeft=5\r\nTop=5\r\nWidth=0\r\nHeight=300\r\nMaximized=1\r\n";
    // A zero width discards the whole memory, including the valid position and the maximized flag,
    // not just the size.
    EXPECT_EQ(LoadWindowMemory(Folder.Folder()), TWindowMemory());
}

// A name the file would give back as another is not kept at all.
TEST_F(WindowMemoryStore, AFolderThatWouldNotComeBackAsItIsIsNotKept) {
    // A line break, a carriage return, a leading or trailing blank, or a trailing tab would not
    // come back unchanged. An inner tab, as in the first test, does.
    for (const char* folder : {"/a\nb", "/a\rb", "/ends in a blank ", " /starts", "/tab\t"}) {
        SCOPED_TRACE(folder);
        SaveWindowMemory(Folder.Folder(), Memory(1, 2, 600, 400, false, folder));
        // Only the folder is dropped; the position, size and flag are still kept.
        EXPECT_EQ(LoadWindowMemory(Folder.Folder()), Memory(1, 2, 600, 400, false, ""));
    }
}

TEST_F(WindowMemoryStore, OptionIniStaysAsItWas) {
    const std::string options = "[option]\r\nCreateNewOutputFile=1\r\nOutputDirOption=0\r\n"
                                "OutputDirectory=/o\r\nvideo1=1\r\n";
    std::ofstream(Folder.Path("option.ini"), std::ios::binary) << options;
    SaveWindowMemory(Folder.Folder(), Memory(1, 2, 600, 400, true, "/x"));
    EXPECT_EQ(ReadWhole(Folder.Path("option.ini")), options);
    // Exactly these two files, so the save made no other file beside option.ini.
    EXPECT_EQ(QDir(QString::fromStdString(Folder.Folder())).entryList(QDir::Files),
              (QStringList{"option.ini", "window.ini"}));
}

// A write that fails part way (the file-size limit stops it after a few bytes) raises and
// leaves the file that was there whole, with nothing else beside it.
TEST_F(WindowMemoryStore, AWriteThatFailsLeavesTheOldFileWhole) {
    SaveWindowMemory(Folder.Folder(), Memory(1, 2, 600, 400, false, "/old"));
    const std::string before = ReadWhole(Folder.Path("window.ini"));
    // Without this, exceeding the size limit would deliver SIGXFSZ, whose default action ends the
    // process, instead of a write error.
    IgnoreFileSizeSignal();
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Sixteen bytes is the soft limit, well below the size of the new contents, so the write stops
    // after a few bytes.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(SaveWindowMemory(Folder.Folder(), Memory(3, 4, 800, 600, true, "/new/folder")),
                 AppError);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(ReadWhole(Folder.Path("window.ini")), before);
    // Hidden files are listed too, so a leftover temporary file beside window.ini would fail the
    // check.
    EXPECT_EQ(QDir(QString::fromStdString(Folder.Folder()))
                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"window.ini"});
}

TEST_F(WindowMemoryStore, AnUnreadableFileRaises) {
    // A folder named window.ini cannot be read as a file, so loading must raise.
    QDir(QString::fromStdString(Folder.Folder())).mkdir("window.ini");
    EXPECT_THROW(LoadWindowMemory(Folder.Folder()), AppError);
}

} // namespace
