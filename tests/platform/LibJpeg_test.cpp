/*
 * Tests the JPEG decoder wrapper by writing pictures into a fresh temporary folder, decoding them
 * back and comparing pixels within a tolerance, because JPEG compression is lossy. Damaged files
 * are made by cutting or padding one good file. Each must fail from both Decode and Check with the
 * expected message, and afterwards the same decoder object must still handle a good picture. Error
 * text ends with a newline and the file's full path, which the last two tests check for relative
 * names and for files that cannot be opened.
 */
#include "platform/gui/LibJpeg.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Each test gets its own fixture, so its temporary folder and decoder start fresh. Within one test
// the single m_jpeg is reused, which lets a test check that a failure does not carry over into the
// next call.
class LibJpegTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }

    // Saved by Qt's own writer at the best quality, so colours survive nearly unchanged.
    std::string SaveJpeg(const QImage& image, const std::string& name) const {
        const std::string path = Path(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG", 100));
        return path;
    }

    // EXPECT is used rather than ASSERT because gtest's ASSERT cannot be used in a function that
    // returns a value; a failed open records the failure and returns an empty array.
    QByteArray Bytes(const std::string& path) const {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The file closes when `file` goes out of scope at the return, so the bytes are on disk before
    // the caller decodes the returned path; reusing a name overwrites the old contents, since
    // WriteOnly truncates.
    std::string SaveBytes(const QByteArray& bytes, const std::string& name) const {
        const std::string path = Path(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Returns the AppError message, or "no error" when Decode succeeds; any other exception type
    // is left for gtest to report as a failure.
    std::string ErrorOf(const std::string& path) {
        try {
            m_jpeg.Decode(path);
        } catch (const AppError& e) {
            return e.what();
        }
        return "no error";
    }

    std::string CheckErrorOf(const std::string& path) {
        try {
            m_jpeg.Check(path);
        } catch (const AppError& e) {
            return e.what();
        }
        return "no error";
    }

    // Lays the colours out left to right as squares: five colours with side 16 give an 80×16
    // image, with block i covering x from 16i to 16i+15.
    static QImage Blocks(const std::vector<QColor>& colours, int side) {
        QImage image(side * static_cast<int>(colours.size()), side, QImage::Format_RGB32);
        QPainter painter(&image);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            painter.fillRect(static_cast<int>(i) * side, 0, side, side, colours[i]);
        }
        return image;
    }

    // Each channel is compared within the tolerance, and the pixel must be fully opaque, so a
    // decoded picture with partial alpha fails.
    static void ExpectNear(QRgb actual, QColor expected, int tolerance) {
        EXPECT_NEAR(qRed(actual), expected.red(), tolerance);
        EXPECT_NEAR(qGreen(actual), expected.green(), tolerance);
        EXPECT_NEAR(qBlue(actual), expected.blue(), tolerance);
        EXPECT_EQ(qAlpha(actual), 255);
    }

    QTemporaryDir m_dir;
    LibJpeg m_jpeg;
};

TEST_F(LibJpegTest, DecodesColourBlocks) {
    const std::vector<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::white, QColor(30, 90, 150)};
    const QImage image = m_jpeg.Decode(SaveJpeg(Blocks(colours, 16), "blocks.jpg"));
    ASSERT_EQ(image.size(), QSize(80, 16));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SCOPED_TRACE(colours[i].name().toStdString());
        // Sampling the centre of each block, for example (40, 8) for the third one, keeps away
        // from the block edges, where compression blends neighbouring colours.
        ExpectNear(image.pixel(static_cast<int>(i) * 16 + 8, 8), colours[i], 12);
    }
}

TEST_F(LibJpegTest, DecodesEverySizeWholly) {
    // Widths that leave padding at the end of each QImage line, and a single pixel.
    const QSize sizes[] = {{1, 1}, {37, 23}, {300, 7}, {5, 130}};
    const QColor colour(200, 120, 40);
    for (const QSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        QImage source(size, QImage::Format_RGB32);
        source.fill(colour);
        // The same file name is rewritten for each size; checking every pixel below catches rows
        // that are short, shifted or left unfilled.
        const QImage image = m_jpeg.Decode(SaveJpeg(source, "plain.jpg"));
        ASSERT_EQ(image.size(), size);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                ExpectNear(image.pixel(x, y), colour, 6);
            }
        }
    }
}

TEST_F(LibJpegTest, DecodesGrayscale) {
    QImage source(32, 16, QImage::Format_Grayscale8);
    source.fill(40);
    QPainter(&source).fillRect(16, 0, 16, 16, QColor(200, 200, 200));
    const std::string path = SaveJpeg(source, "gray.jpg");
    // One component in the file: the library expands it to RGB.
    const QByteArray bytes = Bytes(path);
    // 0xFF 0xC0 starts the baseline frame header. Two marker bytes, a two-byte length, one
    // precision byte, two height bytes and two width bytes put the component count at offset 9.
    const auto frame = bytes.indexOf("\xFF\xC0");
    ASSERT_GE(frame, 0);
    ASSERT_EQ(bytes[frame + 9], 1);

    const QImage image = m_jpeg.Decode(path);
    ASSERT_EQ(image.size(), QSize(32, 16));
    ExpectNear(image.pixel(8, 8), QColor(40, 40, 40), 4);
    ExpectNear(image.pixel(24, 8), QColor(200, 200, 200), 4);
}

TEST_F(LibJpegTest, DamagedFilesFailWithTheLibrarysMessageNumber) {
    // Red and blue squares of side 32 make the 64×32 picture that is decoded again after each
    // failure.
    const QByteArray good = Bytes(SaveJpeg(Blocks({Qt::red, Qt::blue}, 32), "good.jpg"));
    QByteArray extraneous = good;
    // The four bytes go right after the two-byte start marker, so they sit before the next marker,
    // which the expected message names.
    extraneous.insert(2, "junk");
    struct Case {
        const char* Name;
        QByteArray Bytes;
        int Code;
        const char* Text;
    };
    // The cases cover an empty file, plain text whose first two bytes the message quotes, cuts at
    // several depths and stray bytes. The truncated files expect a warning code, which shows that
    // Decode treats that warning as a failure too.
    const Case cases[] = {
        {"empty file", QByteArray(), JERR_INPUT_EMPTY, "Empty input file"},
        {"text file", "Velmora face picture\n", JERR_NO_SOI,
         "Not a JPEG file: starts with 0x56 0x65"},
        {"start marker only", good.left(2), JWRN_JPEG_EOF, "Premature end of JPEG file"},
        {"cut in the headers", good.left(40), JWRN_JPEG_EOF, "Premature end of JPEG file"},
        {"cut in the picture data", good.left(good.size() / 2), JWRN_JPEG_EOF,
         "Premature end of JPEG file"},
        {"end marker missing", good.chopped(2), JWRN_JPEG_EOF, "Premature end of JPEG file"},
        {"junk before a marker", extraneous, JWRN_EXTRANEOUS_DATA,
         "Corrupt JPEG data: 4 extraneous bytes before marker 0xe0"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string path = SaveBytes(test.Bytes, "damaged.jpg");
        // Decode reports only the library's message number, while Check reports the library's
        // text; both put the path on the following line.
        EXPECT_EQ(ErrorOf(path), "JPEG error #" + std::to_string(test.Code) + "\n" + path);
        // The check, which keeps no picture, fails alike, in the library's words.
        EXPECT_EQ(CheckErrorOf(path), std::string(test.Text) + "\n" + path);
        // A failure leaves nothing behind that spoils the next picture.
        EXPECT_EQ(m_jpeg.Decode(SaveBytes(good, "again.jpg")).size(), QSize(64, 32));
        EXPECT_EQ(CheckErrorOf(Path("again.jpg")), "no error");
    }
}

// A print shop's CMYK picture is whole; only its conversion to RGB is beyond libjpeg, which the
// check does not ask for.
TEST_F(LibJpegTest, CheckPassesAWholeCmykPicture) {
    const std::string path = Path("cmyk.jpg");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The file is written directly with libjpeg because the test needs a four-component CMYK file.
    // The row holds 24 pixels of four samples, all 100, and the loop writes it once per scanline
    // until all 16 rows are done.
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = 24;
    info.image_height = 16;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(24 * 4, 100);
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);

    // Check accepts the file, while Decode, which needs RGB output, fails with the library's
    // not-implemented conversion code.
    EXPECT_EQ(CheckErrorOf(path), "no error");
    EXPECT_EQ(ErrorOf(path),
              "JPEG error #" + std::to_string(JERR_CONVERSION_NOTIMPL) + "\n" + path);
}

TEST_F(LibJpegTest, DamagedFileNamesItsFullPathOnTheNextLine) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("face"));
    SaveBytes("Velmora face picture\n", "face/1a.jpg");
    const QString previous = QDir::currentPath();
    // The relative name resolves against the current folder. The old folder is restored before any
    // expectation, so later code does not run inside a temporary folder that is about to be
    // removed.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const std::string relative = ErrorOf("face/../face/1a.jpg");
    QDir::setCurrent(previous);
    // The expected name is the canonical one: "face/../" is collapsed and the temporary folder's
    // own path is resolved.
    EXPECT_EQ(relative, "JPEG error #" + std::to_string(JERR_NO_SOI) + "\n" +
                            QDir(m_dir.path()).canonicalPath().toStdString() + "/face/1a.jpg");
}

TEST_F(LibJpegTest, FileThatCannotBeOpenedNamesItsFullPath) {
    EXPECT_EQ(ErrorOf(Path("missing.jpg")),
              "Cannot open file \"" + Path("missing.jpg") + "\". No such file or directory");
    // A directory with a .jpg name fails to open just as a missing file does, and the message
    // gives the system's reason after the quoted path.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.jpg"));
    EXPECT_EQ(ErrorOf(Path("folder.jpg")),
              "Cannot open file \"" + Path("folder.jpg") + "\". Is a directory");

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // No "face" folder exists in this test, yet the expected name drops "face/.." anyway, so the
    // name is not resolved by following that folder.
    const std::string relative = ErrorOf("face/../missing.jpg");
    QDir::setCurrent(previous);
    EXPECT_EQ(relative, "Cannot open file \"" + QDir(m_dir.path()).canonicalPath().toStdString() +
                            "/missing.jpg\". No such file or directory");
}

} // namespace
