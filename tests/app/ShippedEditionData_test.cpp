#include "app/EditionCodes.h"
#include "app/EditionProfile.h"
#include "app/EditionRows.h"
#include "platform/gui/LibJpeg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <set>

namespace {

const std::string DataFolder = VELMORA_DATA_DIR;

std::set<std::string> ShortNames() {
    std::set<std::string> names;
    for (int index = 0; index < EditionRowCount; ++index) {
        names.insert(EditionRow(index).ShortName);
    }
    return names;
}

TEST(ShippedEditionData, InitializeIniSelectsEdition0) {
    ASSERT_TRUE(std::filesystem::is_regular_file(DataFolder + "Initialize.ini"));
    EXPECT_EQ(GetEditionIndex(DataFolder), 0);
}

TEST(ShippedEditionData, EachShortNameHasAVersionFile) {
    for (const std::string& shortName : ShortNames()) {
        SCOPED_TRACE(shortName);
        ASSERT_TRUE(std::filesystem::is_regular_file(DataFolder + shortName + "_verdata.ini"));
        const std::string version = ReadVersionText(DataFolder, shortName);
        EXPECT_FALSE(version.empty());
        EXPECT_NE(version.find('.'), std::string::npos) << version;
    }
}

// Decoded by the program's own libjpeg loader, and a drawn picture rather than one colour.
TEST(ShippedEditionData, EachShortNameHasASplashPicture) {
    LibJpeg jpeg;
    for (const std::string& shortName : ShortNames()) {
        SCOPED_TRACE(shortName);
        const QImage picture = jpeg.Decode(DataFolder + "Image/" + shortName + ".jpg");
        ASSERT_FALSE(picture.isNull());
        EXPECT_GE(picture.width(), 200);
        EXPECT_GE(picture.height(), 100);
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4) {
            for (int x = 0; x < picture.width(); x += 4) {
                colours.insert(picture.pixel(x, y) & 0xF0F0F0);
            }
        }
        EXPECT_GT(colours.size(), 100u);
    }
}

} // namespace
