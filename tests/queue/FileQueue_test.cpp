#include "queue/FileQueue.h"
#include "queue/QueuedPath.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Paths(const TFileQueue& queue) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < queue.Count(); ++i) {
        paths.push_back(queue[i].FullPath);
    }
    return paths;
}

TEST(FileQueue, DeldataMovesTheLaterEntriesDown) {
    TFileQueue queue;
    for (const char* path : {"/a", "/b", "/c", "/d"}) {
        queue.Append(path);
    }
    queue.deldata(1);
    EXPECT_EQ(Paths(queue), (std::vector<std::string>{"/a", "/c", "/d"}));
    queue.deldata(2);
    EXPECT_EQ(Paths(queue), (std::vector<std::string>{"/a", "/c"}));
    queue.deldata(0);
    queue.Append("/c");
    EXPECT_EQ(Paths(queue), (std::vector<std::string>{"/c", "/c"}));
}

TEST(QueuedPath, SplitsAtTheLastSlashKeepingItWithTheFolder) {
    struct Case {
        std::string path;
        std::string directory;
        std::string file;
    };
    const Case cases[] = {
        {"/home/u/clip.avi", "/home/u/", "clip.avi"},
        {"/clip.avi", "/", "clip.avi"},
        {"/home/u/", "/home/u/", ""},
        {"clip.avi", "", "clip.avi"},
        {"/d:x/a:b.mp3", "/d:x/", "a:b.mp3"},
        {"/视频/片 段.rmvb", "/视频/", "片 段.rmvb"},
    };
    for (const Case& c : cases) {
        const TQueuedPath split = SplitQueuedPath(c.path);
        EXPECT_EQ(split.Directory, c.directory) << c.path;
        EXPECT_EQ(split.File, c.file) << c.path;
        EXPECT_EQ(split.Directory + split.File, c.path);
    }
}

} // namespace
