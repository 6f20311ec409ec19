/*
 * Drops data onto the main window by sending it a drag-enter event and a drop event, as a real
 * drag would, then reads back the queue rows, FileQueue and the end line. The files are made under
 * the fixture's folder. The tests cover the media filter on dropped files and folders, files
 * already queued, data with no local files, drops during a run, and names that are not UTF-8.
 * DropText and FilterPatterns are also checked on their own.
 */
#include "app/gui/Unit1.h"
#include "platform/FileUrlPath.h"
#include "queue/DropText.h"
#include "queue/DroppedFiles.h"
#include "queue/MediaFilter.h"
#include "queue/gui/QueueModel.h"
#include "queue/gui/RunEndLine.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <filesystem>
#include <fstream>

namespace {

// Each test starts and shows the program, then keeps the QTreeView named Lv so the helpers can
// read its rows.
class QueueDrop : public ProgramFixture {
protected:
    void SetUp() override {
        StartAndShow();
        Lv = Find<QTreeView>("Lv");
    }
    // A file of the given size under the program folder, its folders made on the way.
    QString Make(const QString& relative, std::int64_t size = 16) const {
        // Folder.Folder() is joined with no separator added, so the folder string must already end
        // in one, as the rows' directory texts in these tests also do.
        const QString path = QString::fromStdString(Folder.Folder()) + relative;
        // mkpath makes every missing parent folder and does nothing for folders that already
        // exist.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // This is an EXPECT, not an ASSERT, so a failed open records a failure but still returns
        // the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(static_cast<qsizetype>(size), 'x'));
        return path;
    }
    static std::unique_ptr<QMimeData> Urls(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) {
            // QUrl::fromLocalFile gives file: URLs; the test with an https URL shows that only
            // URLs of local files are taken.
            urls.append(QUrl::fromLocalFile(path));
        }
        data->setUrls(urls);
        return data;
    }
    // Drags the data over the main window and drops it; returns whether the window took it.
    bool Drop(const QMimeData& data) {
        QWidget* window = Find<QWidget>("Lv")->window();
        const QPointF where(window->width() / 2.0, window->height() / 2.0);
        QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        // A refused enter stops here, as a real drag would, so no drop is sent and the result is
        // false.
        if (!enter.isAccepted()) {
            return false;
        }
        // QDropEvent takes a QPointF, while the enter event above takes the point rounded with
        // toPoint.
        QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }
    // The rows as "number file directory".
    QStringList Rows() const {
        QStringList rows;
        // Columns 0, 1 and 2 are number, file name and directory, joined by spaces, so a row reads
        // for example "2 song.mp3 /dir/".
        for (int row = 0; row < RowCount(Lv); ++row) {
            rows << RowText(Lv, row, 0) + " " + RowText(Lv, row, 1) + " " + RowText(Lv, row, 2);
        }
        return rows;
    }

    QString EndLine() { return Find<TRunEndLine>("RunEndLine")->Text(); }

    QTreeView* Lv = nullptr;
};

TEST_F(QueueDrop, TwoFilesAndAFolderAreQueuedAfterTheRowsThereAre) {
    // This row is already there before the drop, so the dropped files are numbered from 2.
    AddFiles({MakeFile("first.avi", 8)});
    const QString root = QString::fromStdString(Folder.Folder());
    const QString song = Make("song.mp3");
    const QString clip = Make("clip.AVI");
    Make("notes.txt");
    Make("album/b.wav");
    Make("album/A.mp3");
    Make("album/cover.txt");
    Make("album/.hidden.mp3");
    Make("album/cd2/c.ogg");
    Make("album/Extra/d.mkv");

    // The dropped items keep their drop order, and the album folder's media are inserted where the
    // folder was. Inside it the names sort without regard to case (A.mp3 before b.wav, cd2 before
    // Extra), and clip.AVI is taken although its extension is in capitals. notes.txt, cover.txt
    // and .hidden.mp3 are not queued.
    ASSERT_TRUE(Drop(*Urls({song, root + "notes.txt", root + "album", clip})));

    EXPECT_EQ(Rows(), (QStringList{
                          "1 first.avi " + root,
                          "2 song.mp3 " + root,
                          "3 A.mp3 " + root + "album/",
                          "4 b.wav " + root + "album/",
                          "5 c.ogg " + root + "album/cd2/",
                          "6 d.mkv " + root + "album/Extra/",
                          "7 clip.AVI " + root,
                      }));
    // FileQueue holds full paths in row order, so entry 4 is the fifth row, c.ogg, together with
    // its subfolder.
    const TFileQueue& queue = MainForm().State().FileQueue;
    ASSERT_EQ(queue.Count(), 7u);
    EXPECT_EQ(queue[4].FullPath, (root + "album/cd2/c.ogg").toStdString());
    // notes.txt and cover.txt; the hidden file is not counted, as it is not shown.
    EXPECT_EQ(EndLine(), QString::fromUtf8("跳过 2 个不支持的文件"));
}

// A file is queued once: a drop passes over the files already queued, also one given twice in
// the same drop, and says so; a drop that takes everything leaves the line as it was.
TEST_F(QueueDrop, FilesAlreadyQueuedArePassedOverAndTold) {
    const QString song = Make("song.mp3");
    const QString clip = Make("clip.avi");
    const QString notes = Make("notes.txt");
    AddFiles({song.toStdString()});
    // clip appears twice and song is already queued, so the second clip and song count as 2
    // already in the list and notes.txt as 1 unsupported file; only the first clip is added.
    ASSERT_TRUE(Drop(*Urls({clip, song, clip, notes})));
    EXPECT_EQ(Rows(), (QStringList{"1 song.mp3 " + QString::fromStdString(Folder.Folder()),
                                   "2 clip.avi " + QString::fromStdString(Folder.Folder())}));
    EXPECT_EQ(EndLine(), QString::fromUtf8("跳过 1 个不支持的文件和 2 个已在列表中的文件"));
    ASSERT_TRUE(Drop(*Urls({Make("new.wav")})));
    EXPECT_EQ(RowCount(Lv), 3);
    EXPECT_EQ(EndLine(), QString::fromUtf8("跳过 1 个不支持的文件和 2 个已在列表中的文件"));
    // A drop of only a queued file replaces the earlier line with a count of 1 already in the list
    // and no unsupported part.
    ASSERT_TRUE(Drop(*Urls({song})));
    EXPECT_EQ(RowCount(Lv), 3);
    EXPECT_EQ(EndLine(), QString::fromUtf8("跳过 1 个已在列表中的文件"));
}

// Each count is named only when it is not zero, and both zero give an empty string. When both are
// present they share one sentence, with the unsupported files first.
TEST(DropText, SaysOnlyWhatWasPassedOver) {
    struct Case {
        int unsupported;
        int alreadyQueued;
        const char* text;
    };
    for (const Case& c : {Case{0, 0, ""}, Case{3, 0, "跳过 3 个不支持的文件"},
                          Case{0, 1, "跳过 1 个已在列表中的文件"},
                          Case{2, 5, "跳过 2 个不支持的文件和 5 个已在列表中的文件"}}) {
        EXPECT_EQ(DropText(c.unsupported, c.alreadyQueued, CreateMessageList()), c.text);
    }
}

// Plain text is refused even when it looks like a file name, and so is a web URL; neither adds a
// row.
TEST_F(QueueDrop, DataWithoutLocalFilesIsRefused) {
    QMimeData text;
    text.setText("song.mp3");
    EXPECT_FALSE(Drop(text));
    QMimeData web;
    web.setUrls({QUrl("https://example.org/song.mp3")});
    EXPECT_FALSE(Drop(web));
    EXPECT_EQ(RowCount(Lv), 0);
}

TEST_F(QueueDrop, ADropDuringARunWaitsForTheNextRun) {
    AddFiles({MakeFile("long.mpg", 200 * 1024)});
    const QString later = Make("later.mp3", 2048);
    bool dropped = false;
    // The zero-delay timer can only fire from events processed inside trigger below, so the drop
    // lands while the menuFix run is going on.
    QTimer::singleShot(0, &MainForm(), [&] { dropped = Drop(*Urls({later})); });
    Find<QAction>("menuFix")->trigger();

    EXPECT_TRUE(dropped);
    ASSERT_EQ(RowCount(Lv), 2);
    // Row 0 was processed by the run, but the file dropped during it stays queued, and no [Fixed]
    // copy exists until the second run.
    EXPECT_EQ(RowData(Lv, 0, 0, TQueueModel::IconIndexRole).toInt(), TQueueModel::DoneIcon);
    EXPECT_EQ(RowData(Lv, 1, 0, TQueueModel::IconIndexRole).toInt(), TQueueModel::QueuedIcon);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Folder.Path("[Fixed]later.mp3"))));

    Find<QAction>("menuFix")->trigger();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(Folder.Path("[Fixed]later.mp3"))));
}

// GBK and Latin-1 names, dropped themselves and found in dropped folders, are queued with their
// bytes; the file manager's addresses carry each byte percent-encoded.
TEST_F(QueueDrop, NamesThatAreNotUtf8AreQueuedExactly) {
    const std::string root = Folder.Folder();
    const std::string gbkFolder = root + "\xD2\xF4\xC0\xD6"; // "音乐"
    const std::string latinFile = root + "caf\xE9.mp3";
    // The folder and file names are raw bytes that are not valid UTF-8, written as std::string
    // paths so the file system receives them unchanged.
    ASSERT_TRUE(std::filesystem::create_directories(gbkFolder + "/d\xE9j\xE0"));
    for (const std::string& path :
         {latinFile, gbkFolder + "/\xD6\xD0\xCE\xC4.avi", gbkFolder + "/A.mp3",
          gbkFolder + "/\xD6\xD0\xCE\xC4.txt", gbkFolder + "/d\xE9j\xE0/\xC7\xFA.wav"}) {
        std::ofstream(path) << "x";
    }
    auto data = std::make_unique<QMimeData>();
    // UrlOfLocalPath builds the URL from the path's bytes, unlike QUrl::fromLocalFile, which takes
    // a QString.
    data->setUrls({UrlOfLocalPath(latinFile), UrlOfLocalPath(gbkFolder)});

    ASSERT_TRUE(Drop(*data));

    const TFileQueue& queue = MainForm().State().FileQueue;
    std::vector<std::string> queued;
    for (std::size_t i = 0; i < queue.Count(); ++i) {
        queued.push_back(queue[i].FullPath);
    }
    // The dropped file comes first, then the folder's files, with A.mp3 before the name made of
    // high bytes and the subfolder's file last. The .txt file is left out, and every FullPath
    // keeps its original bytes.
    EXPECT_EQ(queued, (std::vector<std::string>{latinFile, gbkFolder + "/A.mp3",
                                                gbkFolder + "/\xD6\xD0\xCE\xC4.avi",
                                                gbkFolder + "/d\xE9j\xE0/\xC7\xFA.wav"}));
    // The display decodes as UTF-8, so invalid bytes show as U+FFFD: one mark for the single byte
    // in the Latin-1 name and four for the four bytes of the .avi name and its folder.
    const QString mark = QString::fromUtf8("\uFFFD");
    EXPECT_EQ(Rows().value(0), "1 caf" + mark + ".mp3 " + QString::fromStdString(root));
    EXPECT_EQ(Rows().value(2), "3 " + mark.repeated(4) + ".avi " + QString::fromStdString(root) +
                                   mark.repeated(4) + "/");
}

TEST(DroppedFiles, FilterPatternsAreEveryChoicesPatternsOnce) {
    // A filter is name|patterns pairs with ';' between patterns. Every choice's patterns are
    // collected in order of first appearance, so *.b from "B only" is not repeated.
    EXPECT_EQ(FilterPatterns("All|*.a;*.b|B only|*.b|C|*.c"), (QStringList{"*.a", "*.b", "*.c"}));
    const QStringList media = FilterPatterns(QString::fromUtf8(DefaultMediaFilter));
    EXPECT_TRUE(media.contains("*.mkv")); // offered by its own choice only
    EXPECT_TRUE(media.contains("*.mp3"));
    EXPECT_FALSE(media.contains("*.txt"));
}

} // namespace
