/*
 * Checks the data shipped in the source data folder. For each edition row with the program's short
 * name, the help file must exist along with the pictures and pages it refers to. The thanks file
 * must yield lines, and the More pages must exist with their local references. LocalReferences
 * pulls the relative targets out of a page, and ExpectReferencesExist checks that each resolves to
 * a file beside the page.
 */
#include "BuildConfig.h"
#include "ui/EditionRows.h"
#include "ui/MoreSoftwareList.h"
#include "ui/ThanksFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace {

const std::string Data = SourceDataFolder;

// Every local file a page points to, relative to the page's folder: pictures and links that are
// not web or mail addresses or places in the page itself.
QStringList LocalReferences(const std::string& page) {
    QFile file(QString::fromStdString(page));
    // A page that cannot be opened fails the test but still returns, giving an empty list.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page;
    const QString html = QString::fromUtf8(file.readAll());
    // Only double-quoted src and href values are found.
    static const QRegularExpression reference("(?:src|href)=\"([^\"]*)\"");
    QStringList local;
    for (const QRegularExpressionMatch& match : reference.globalMatch(html)) {
        const QString target = match.captured(1);
        if (!target.startsWith("https:") && !target.startsWith("http:") &&
            !target.startsWith("mailto:") && !target.startsWith('#')) {
            // The fragment after # is cut, so page.htm#part is checked as page.htm.
            local << target.section('#', 0, 0);
        }
    }
    return local;
}

void ExpectReferencesExist(const std::string& page) {
    // Targets resolve against the page's own folder, with a trailing slash so they can be appended
    // directly.
    const QString folder = QFileInfo(QString::fromStdString(page)).absolutePath() + "/";
    for (const QString& target : LocalReferences(page)) {
        EXPECT_TRUE(QFileInfo(folder + target).isFile()) << page << " -> " << target.toStdString();
    }
}

TEST(ShippedInformation, HelpFileOfTheVelmoraEditionsIsThereWithItsPictures) {
    for (int row = 0; row < EditionRowCount; ++row) {
        if (std::string(EditionRow(row).ShortName) != VelmoraShortName) {
            continue;
        }
        const std::string help = Data + EditionRow(row).HelpFile;
        ASSERT_TRUE(QFileInfo(QString::fromStdString(help)).isFile()) << help;
        // At least 5 local references are required, since the manual is expected to show pictures
        // of the windows.
        EXPECT_GE(LocalReferences(help).size(), 5) << "the manual shows the windows";
        ExpectReferencesExist(help);
    }
}

TEST(ShippedInformation, ThanksFileShowsSomethingAndCommentsAreNotes) {
    const std::vector<std::string> lines = ReadThanksLines(ThanksFileName(Data, VelmoraShortName));
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        // No returned line may start with //, so ReadThanksLines must drop comment lines.
        EXPECT_FALSE(line.starts_with("//")) << line;
    }
}

TEST(ShippedInformation, MoreSoftwarePagesAreAllThere) {
    const std::vector<TMorePage> pages =
        ReadMoreSoftwareList(MoreSoftwareListName(Data, VelmoraShortName));
    ASSERT_GE(pages.size(), 2u);
    for (const TMorePage& page : pages) {
        // A page named None would mean the list has fewer entries than its Count.
        EXPECT_NE(page.Name, "None");
        const std::string path = Data + "More/" + page.File;
        ASSERT_TRUE(QFileInfo(QString::fromStdString(path)).isFile()) << path;
        ExpectReferencesExist(path);
    }
}

} // namespace
