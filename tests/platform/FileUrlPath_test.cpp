/*
 * Checks UrlOfLocalPath and LocalPathOfUrl, which convert between byte-string paths and file URLs,
 * so that paths that are not valid UTF-8 survive a round trip through dragged data and through
 * encoded addresses.
 */
#include "platform/FileUrlPath.h"

#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// A path goes into a dragged address and comes out with each byte, UTF-8 or not.
TEST(FileUrlPath, PathsKeepEveryByteThroughAnAddress) {
    struct Case {
        std::string Path;
        QByteArray Address;
    };
    const Case cases[] = {
        {"/m/clip.mp4", "file:///m/clip.mp4"},
        {"/m/\xE4\xB8\xAD #1?%.mp4", "file:///m/%E4%B8%AD%20%231%3F%25.mp4"}, // UTF-8 "中"
        {"/m/\xD6\xD0\xCE\xC4.mp4", "file:///m/%D6%D0%CE%C4.mp4"},            // GBK "中文"
        {"/disc/caf\xE9.mp3", "file:///disc/caf%E9.mp3"},                     // Latin-1 "café"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Address.toStdString());
        // toEncoded is compared exactly: the space, '#', '?' and '%' must appear as %20, %23, %3F
        // and %25, and raw bytes as their own escapes.
        const QUrl url = UrlOfLocalPath(c.Path);
        EXPECT_EQ(url.toEncoded(), c.Address);
        QMimeData dragged;
        dragged.setUrls({url});
        // The URL is passed through QMimeData's URL list before the path is taken back out.
        EXPECT_EQ(LocalPathOfUrl(dragged.urls().value(0)), c.Path);
        EXPECT_EQ(LocalPathOfUrl(QUrl::fromEncoded(c.Address)), c.Path);
    }
}

TEST(FileUrlPath, OnlyFileAddressesOfThisMachineHaveAPath) {
    // The host localhost counts as this machine; another host, another scheme or an empty address
    // gives no path.
    EXPECT_EQ(LocalPathOfUrl(QUrl("file://localhost/m/a.mp3")), std::string("/m/a.mp3"));
    for (const char* address : {"https://example.org/a.mp3", "file://server/share/a.mp3", ""}) {
        EXPECT_FALSE(LocalPathOfUrl(QUrl(address)).has_value()) << address;
    }
}

} // namespace
