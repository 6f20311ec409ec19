// The desktop entry offers Velmora for the types the queue takes, and only those.

#include "BuildConfig.h"
#include "queue/DroppedFiles.h"
#include "queue/MediaFilter.h"
#include "support/ReadWhole.h"

#include <QMimeDatabase>
#include <QSet>
#include <QString>
#include <gtest/gtest.h>

namespace {

QSet<QString> EntryMimeTypes() {
    // The entry file sits one folder above SourceDataFolder and is named after AppId, so
    // SourceDataFolder must end with a separator.
    const QString entry = QString::fromStdString(
        ReadWhole(std::string(SourceDataFolder) + "../packaging/" + AppId + ".desktop"));
    for (const QString& line : entry.split('\n')) {
        if (line.startsWith("MimeType=")) {
            // Skips the nine characters of "MimeType=" and splits on semicolons, dropping the
            // empty piece after a trailing one; only the first such line counts, and with none the
            // set is empty.
            const QStringList types = line.mid(9).split(';', Qt::SkipEmptyParts);
            return {types.begin(), types.end()};
        }
    }
    return {};
}

// The types of the names the queue's filter takes, as the system's MIME database knows them.
QSet<QString> QueuedMimeTypes() {
    const QMimeDatabase database;
    QSet<QString> types;
    for (QString pattern : FilterPatterns(QString::fromUtf8(DefaultMediaFilter))) {
        // A pattern such as *.abc becomes the file name x.abc, so the type is found from the
        // extension alone.
        const QString name = "x." + pattern.remove('*').remove('.');
        const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        // An extension the database does not know gives the default type and is left out, rather
        // than being required in the entry.
        if (!type.isDefault()) {
            types.insert(type.name());
        }
    }
    return types;
}

TEST(DesktopEntry, OffersEveryTypeTheQueueTakesAndNoOther) {
    const QSet<QString> listed = EntryMimeTypes();
    const QSet<QString> queued = QueuedMimeTypes();
    // Without this, an empty queued set would let the first loop pass with nothing checked.
    ASSERT_FALSE(queued.isEmpty());
    for (const QString& type : queued) {
        EXPECT_TRUE(listed.contains(type)) << type.toStdString() << " is not offered";
    }
    const QMimeDatabase database;
    for (const QString& type : listed) {
        const QMimeType known = database.mimeTypeForName(type);
        ASSERT_TRUE(known.isValid()) << type.toStdString();
        bool taken = false;
        // A listed type also counts when one of its suffixes maps back to a queued type, which
        // accepts listed names whose extensions the database assigns to a queued type.
        for (const QString& suffix : known.suffixes()) {
            taken =
                taken ||
                queued.contains(
                    database.mimeTypeForFile("x." + suffix, QMimeDatabase::MatchExtension).name());
        }
        EXPECT_TRUE(taken || queued.contains(type)) << type.toStdString() << " is not queued";
    }
}

} // namespace
