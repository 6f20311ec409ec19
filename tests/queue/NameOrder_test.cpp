#include "queue/NameOrder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& names, bool descending) {
    const std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<std::string> sorted;
    for (const std::size_t index : NameOrder(views, descending)) {
        sorted.push_back(names[index] + "#" + std::to_string(index));
    }
    return sorted;
}

TEST(NameOrder, ListsAsAFileManagerDoes) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> ascending;
        std::vector<std::string> descending;
    };
    const Case cases[] = {
        {{}, {}, {}},
        // Case does not count; the bytes decide between names that differ only in case.
        {{"b.mp3", "A.mp3", "a.mp3", "C.mp3"},
         {"A.mp3#1", "a.mp3#2", "b.mp3#0", "C.mp3#3"},
         {"C.mp3#3", "b.mp3#0", "a.mp3#2", "A.mp3#1"}},
        // Equal names keep their order both ways.
        {{"x", "a", "x", "a", "x"},
         {"a#1", "a#3", "x#0", "x#2", "x#4"},
         {"x#0", "x#2", "x#4", "a#1", "a#3"}},
        // Long common beginnings, a name that is the start of another.
        {{"/srv/media/Music/Artist 2/", "/srv/media/Music/Artist 10/", "/srv/media/Music/",
          "/srv/media/music/Artist 1/"},
         {"/srv/media/Music/#2", "/srv/media/music/Artist 1/#3", "/srv/media/Music/Artist 10/#1",
          "/srv/media/Music/Artist 2/#0"},
         {"/srv/media/Music/Artist 2/#0", "/srv/media/Music/Artist 10/#1",
          "/srv/media/music/Artist 1/#3", "/srv/media/Music/#2"}},
        // Beyond ASCII: folded case, characters in their order; a name that is not UTF-8
        // shows a replacement mark, which sorts after the letters.
        {{"Ébène.flac", "\xff.wav", "éa.flac", "zz.mp3", "视频.mp4"},
         {"zz.mp3#3", "éa.flac#2", "Ébène.flac#0", "视频.mp4#4", "\xff.wav#1"},
         {"\xff.wav#1", "视频.mp4#4", "Ébène.flac#0", "éa.flac#2", "zz.mp3#3"}},
        // Past the first sixteen bytes an ASCII name and a folded one still compare by their
        // folded characters.
        {{"Holiday Pictures 2024 Été.jpg", "holiday pictures 2024 ete.jpg",
          "HOLIDAY PICTURES 2024 Z.jpg"},
         {"holiday pictures 2024 ete.jpg#1", "HOLIDAY PICTURES 2024 Z.jpg#2",
          "Holiday Pictures 2024 Été.jpg#0"},
         {"Holiday Pictures 2024 Été.jpg#0", "HOLIDAY PICTURES 2024 Z.jpg#2",
          "holiday pictures 2024 ete.jpg#1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sorted(c.names, false), c.ascending);
        EXPECT_EQ(Sorted(c.names, true), c.descending);
    }
}

TEST(NameOrder, ManyRowsOfFewFoldersStayInTheirOrderWithinAFolder) {
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        names.push_back("/m/" + std::to_string(2 - i % 3) + "/");
    }
    const std::vector<std::string_view> views(names.begin(), names.end());
    const std::vector<std::size_t> order = NameOrder(views, false);
    ASSERT_EQ(order.size(), names.size());
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::string& before = names[order[i - 1]];
        const std::string& after = names[order[i]];
        EXPECT_TRUE(before < after || (before == after && order[i - 1] < order[i])) << i;
    }
}

} // namespace
