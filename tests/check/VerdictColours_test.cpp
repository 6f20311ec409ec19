#include "BuildConfig.h"
#include "check/gui/VerdictDelegate.h"
#include "widgets/ReadableColours.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using Kind = TCheckResult::Kind;

// Every shipped skin's list, and the list under none: each class's text colour is readable on
// the rows' two backgrounds, as the skin's sheet paints them.
TEST(VerdictColours, AreReadableOnTheListUnderEverySkin) {
    QStringList sheets{QString()};
    const QDir skins(QString(SourceDataFolder) + "skins");
    for (const QString& name : skins.entryList({"*.ssk"}, QDir::Files)) {
        QFile file(skins.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        sheets.push_back(QString::fromUtf8(file.readAll()));
    }
    ASSERT_GE(sheets.size(), 10);
    for (const QString& sheet : sheets) {
        QTreeView lv;
        lv.setStyleSheet(sheet);
        lv.ensurePolished();
        const QPalette rows = lv.palette();
        for (const Kind kind : {Kind::Ok, Kind::Damaged, Kind::UnknownFormat, Kind::Unreadable}) {
            const QColor text = TVerdictDelegate::TextColour(kind, rows);
            for (const QPalette::ColorRole background : {QPalette::Base, QPalette::AlternateBase}) {
                EXPECT_GE(ContrastRatio(text, rows.color(background)), ReadableContrast)
                    << sheet.left(60).toStdString() << " kind " << static_cast<int>(kind) << " on "
                    << rows.color(background).name().toStdString();
            }
        }
    }
}

// The sheets' backgrounds reach the list's palette, so the colours above are measured on what
// the rows show: the dark skin's rows are dark.
TEST(VerdictColours, TheListsPaletteIsTheSkinsRows) {
    QFile file(QString(SourceDataFolder) + "skins/Dark.ssk");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTreeView lv;
    lv.setStyleSheet(QString::fromUtf8(file.readAll()));
    lv.ensurePolished();
    EXPECT_LT(RelativeLuminance(lv.palette().color(QPalette::Base)), 0.1);
    EXPECT_GT(RelativeLuminance(TVerdictDelegate::TextColour(Kind::Damaged, lv.palette())),
              RelativeLuminance(TVerdictDelegate::ClassColour(Kind::Damaged)));
}

} // namespace
