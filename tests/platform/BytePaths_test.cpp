#include "platform/BytePaths.h"

#include <gtest/gtest.h>

namespace {

// Bytes that are not valid in the code page show as replacement marks; valid text goes both
// ways unchanged.
TEST(BytesAndText, TextShowsBytesAndGoesBack) {
    EXPECT_EQ(TextOfBytes("\xE4\xB8\xAD.mp4"), QString::fromUtf8("中.mp4"));
    EXPECT_EQ(BytesOfText(QString::fromUtf8("中.mp4")), "\xE4\xB8\xAD.mp4");
    EXPECT_EQ(TextOfBytes("caf\xE9"), QString::fromUtf8("caf\uFFFD"));
    EXPECT_EQ(TextOfBytes(std::string_view("a\0b", 3)), QString::fromUtf8("a\0b", 3));
    EXPECT_EQ(BytesOfText(TextOfBytes("")), "");
}

} // namespace
