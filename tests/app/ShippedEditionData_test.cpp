/*
 * Checks the data folder shipped with the program against the edition table: the default edition
 * choice and, for each edition, a version file, a splash picture and a manual of its own. Editions
 * are walked through EditionRow up to EditionRowCount; ShortNames reduces them to distinct short
 * names, after which the version and picture files are named. The last case runs the script that
 * derives one brand's manual from another's and compares its output with the shipped copy.
 */
#include "BuildConfig.h"
#include "app/EditionCodes.h"
#include "platform/gui/LibJpeg.h"
#include "support/ReadWhole.h"
#include "ui/EditionProfile.h"
#include "ui/EditionRows.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

namespace {

const std::string DataFolder = SourceDataFolder;

// A set, so a short name shared by several rows is checked once.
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
        // A version text without a dot, such as "3", fails here.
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
        // Samples every fourth pixel each way and keeps the top four bits of each channel, so
        // close shades count as one colour; more than 100 such colours rules out a flat picture.
        for (int y = 0; y < picture.height(); y += 4) {
            for (int x = 0; x < picture.width(); x += 4) {
                colours.insert(picture.pixel(x, y) & 0xF0F0F0);
            }
        }
        EXPECT_GT(colours.size(), 100u);
    }
}

// F1 opens the edition's help file: every edition ships one, titled with its own brand and
// naming no other, whose pictures lie beside it.
TEST(ShippedEditionData, EveryEditionHasItsOwnManual) {
    for (int index = 0; index < EditionRowCount; ++index) {
        const TEditionRow& row = EditionRow(index);
        SCOPED_TRACE(row.HelpFile);
        const std::string manual = DataFolder + row.HelpFile;
        ASSERT_TRUE(std::filesystem::is_regular_file(manual));
        const std::string text = ReadWhole(manual);
        const std::string title = std::string(row.BrandName) + " " + row.ProductTitle;
        EXPECT_NE(text.find("<title>" + title + " — User Manual</title>"), std::string::npos);
        for (int other = 0; other < EditionRowCount; ++other) {
            // Editions sharing a brand are skipped, so only the names of other brands must be
            // absent.
            if (std::string(EditionRow(other).BrandName) != row.BrandName) {
                EXPECT_EQ(text.find(EditionRow(other).BrandName), std::string::npos)
                    << EditionRow(other).BrandName;
            }
        }
        // Each src value is captured and looked up relative to the data folder, so the manuals'
        // picture paths must be relative to it.
        const std::regex picture("src=\"([^\"]+)\"");
        int pictures = 0;
        for (auto found = std::sregex_iterator(text.begin(), text.end(), picture);
             found != std::sregex_iterator(); ++found, ++pictures) {
            EXPECT_TRUE(std::filesystem::is_regular_file(DataFolder + (*found)[1].str()))
                << (*found)[1].str();
        }
        EXPECT_GT(pictures, 5);
    }
}

// The other brands' manuals are what their generator makes of Velmora's.
TEST(ShippedEditionData, ManualsOfOtherBrandsAreGeneratedFromVelmoras) {
    const QTemporaryDir work;
    const std::string folder = work.path().toStdString();
    std::filesystem::copy_file(DataFolder + VelmoraHelpFile, folder + "/" + VelmoraHelpFile);
    // Paths are single-quoted for the shell; the script must write its output into the temporary
    // folder beside the copied manual.
    const std::string command =
        "'" + DataFolder + "../scripts/edition_manuals.sh' '" + folder + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // A byte-for-byte comparison, so the shipped manual must match the script's output for the
    // current source manual exactly.
    EXPECT_EQ(ReadWhole(folder + "/" + KorvaneHelpFile), ReadWhole(DataFolder + KorvaneHelpFile));
}

} // namespace
