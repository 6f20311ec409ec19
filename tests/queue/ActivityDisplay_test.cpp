/*
 * Drives the main form through ProgramFixture to test how a run shows its faces, using a fake JPEG
 * decoder, scripted random numbers and a fake error report. The picture a pane shows is found by
 * sampling one pixel of its bitmap and matching that colour against the eight face colours. The
 * tests cover loading the eight face pictures at creation and stopping at the first failure, and
 * how each run's random numbers choose each pane's picture. They also cover how the panes overlap
 * under the frame, the digit line's ticking, and how many face updates a run makes for given file
 * sizes.
 */
#include "app/gui/Unit1.h"
#include "platform/gui/LibJpeg.h"
#include "queue/gui/FacePane.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <limits>

namespace {

// Listed in Image1 to Image8 order, which is also the order in which they are decoded.
const char* const faceNames[] = {"1a.jpg", "1b.jpg", "2a.jpg", "2b.jpg",
                                 "3a.jpg", "3b.jpg", "4a.jpg", "4b.jpg"};

constexpr int noPicture = -1;
using Faces = std::array<int, 4>;

class ActivityDisplayTest : public ProgramFixture {
protected:
    // Runs with F5's command; during runs inside the run's first message pump, which comes
    // before the first face update.
    void Run(const std::function<void()>& during = nullptr) {
        // A zero-delay timer queues during, so it runs once the run pumps messages rather than
        // before the run starts.
        if (during) {
            QTimer::singleShot(0, &MainForm(), during);
        }
        Find<QAction>("menuFix")->trigger();
    }
    // Keeps the digit line from taking random numbers scripted for the faces.
    void QuietDigits() { Find<QTimer>("Timer2")->setInterval(std::numeric_limits<int>::max()); }

    // Which face picture (0 to 7 for Image1 to Image8) a colour is, or noPicture.
    static int PictureOf(const QColor& color) {
        // Sums the absolute channel differences to each face colour and takes the first colour
        // within 24, which tolerates small colour changes; a colour off by 8 in each channel sums
        // to 24 and still matches.
        for (int image = 0; image < 8; ++image) {
            const QColor face = FaceColor(image);
            if (std::abs(color.red() - face.red()) + std::abs(color.green() - face.green()) +
                    std::abs(color.blue() - face.blue()) <=
                24) {
                return image;
            }
        }
        return noPicture;
    }
    const TFacePane* Pane(int pane) const {
        return Find<TFacePane>(("ImageFace" + std::to_string(pane + 1)).c_str());
    }
    // The picture each pane shows, from its bitmap's middle.
    Faces Shown() const {
        Faces shown{};
        for (int pane = 0; pane < 4; ++pane) {
            const QImage& bitmap = Pane(pane)->Bitmap();
            // (61, 51) lies near the middle of a 123 by 102 pane; a null bitmap means nothing has
            // been drawn there yet.
            shown[pane] = bitmap.isNull() ? noPicture : PictureOf(bitmap.pixelColor(61, 51));
        }
        return shown;
    }
    QPixmap Picture(int image) const {
        return Find<QLabel>(("Image" + std::to_string(image + 1)).c_str())->pixmap();
    }
    std::vector<std::string> FacePaths(int count) const {
        std::vector<std::string> paths;
        for (int image = 0; image < count; ++image) {
            paths.push_back(Folder.Path(std::string("face/") + faceNames[image]));
        }
        return paths;
    }
    // Runs over one small file (one face update) with the given random numbers; returns the
    // faces shown during the run's first message pump.
    Faces RunOnce(std::deque<int> numbers) {
        Faces atStart{};
        // Four numbers for the single update; the check below confirms the run used all of them.
        Fake.random.Script = std::move(numbers);
        Run([&] { atStart = Shown(); });
        EXPECT_TRUE(Fake.random.Script.empty());
        return atStart;
    }
};

TEST_F(ActivityDisplayTest, CreationLoadsTheEightFacePicturesInOrder) {
    Start();
    EXPECT_TRUE(Fake.errors.Reports.empty());
    EXPECT_EQ(Fake.jpeg.Decoded, FacePaths(8));
    for (int image = 0; image < 8; ++image) {
        SCOPED_TRACE(image);
        const QPixmap picture = Picture(image);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(105, 105));
        EXPECT_EQ(PictureOf(picture.toImage().pixelColor(50, 50)), image);
    }
    // Nothing is drawn before the first run.
    EXPECT_EQ(Shown(), (Faces{noPicture, noPicture, noPicture, noPicture}));
}

TEST_F(ActivityDisplayTest, AFailingPictureEndsTheCreationAndLeavesTheLaterOnesEmpty) {
    for (const int failing : {0, 4, 7}) {
        SCOPED_TRACE(failing);
        // Resets the fakes so failures and records from the previous pass do not carry over;
        // Program.reset() below ends the previous program before the next Start.
        Fake = {};
        const std::string path = Folder.Path(std::string("face/") + faceNames[failing]);
        Fake.jpeg.Failures[path] = "JPEG error #53";
        Start();
        EXPECT_EQ(Fake.errors.Reports, std::vector<std::string>{"JPEG error #53"});
        // Decoding stops at the failing picture, so only the pictures before it were decoded, and
        // it and every later picture stay null.
        EXPECT_EQ(Fake.jpeg.Decoded, FacePaths(failing));
        for (int image = 0; image < 8; ++image) {
            EXPECT_EQ(Picture(image).isNull(), image >= failing) << image;
        }
        // The program goes on.
        Show();
        EXPECT_TRUE(MainForm().isVisible());
        Program.reset();
    }
}

TEST_F(ActivityDisplayTest, AMissingThirdFaceLeavesPanesThreeAndFourEmptyInEveryRun) {
    LibJpeg libjpeg;
    JpegDecoder = &libjpeg;
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Folder.Path("face/3a.jpg"))));
    Start();
    EXPECT_EQ(Fake.errors.Reports,
              std::vector<std::string>{"Cannot open file \"" + Folder.Path("face/3a.jpg") +
                                       "\". No such file or directory"});
    for (int image = 0; image < 8; ++image) {
        // 3a.jpg is Image5, so Image5 to Image8 stay null and panes 3 and 4, which use those
        // pictures, never show one; the runs add no reports.
        EXPECT_EQ(Picture(image).isNull(), image >= 4) << image;
    }
    Show();
    const std::size_t reports = Fake.errors.Reports.size();
    QuietDigits();
    const std::string input = MakeFile("clip.avi", 5000);
    AddFiles({input});

    // Each run starts with the panes on their second pictures, 1 and 3; with {1, 0, 1, 1}, pane
    // 1's odd number turns it to picture 0, while pane 2's even number keeps picture 3.
    EXPECT_EQ(RunOnce({1, 0, 1, 1}), (Faces{1, 3, noPicture, noPicture}));
    EXPECT_EQ(Shown(), (Faces{0, 3, noPicture, noPicture}));
    EXPECT_EQ(RunOnce({0, 1, 3, 0}), (Faces{1, 3, noPicture, noPicture}));
    EXPECT_EQ(Shown(), (Faces{1, 2, noPicture, noPicture}));
    EXPECT_EQ(Fake.errors.Reports.size(), reports);
}

TEST_F(ActivityDisplayTest, EveryRunStartsFromTheSecondPicturesAndTheFirstOddNumberFlips) {
    StartAndShow();
    QuietDigits();
    const std::string input = MakeFile("song.mp3", 40 * 1024);
    AddFiles({input});

    EXPECT_EQ(RunOnce({1, 1, 1, 1}), (Faces{1, 3, 5, 7}));
    EXPECT_EQ(Shown(), (Faces{0, 2, 4, 6}));
    // The panes keep their faces between runs.
    EXPECT_EQ(Shown(), (Faces{0, 2, 4, 6}));
    // An odd number sends a pane to its first picture and an even one keeps its second: {1, 0, 3,
    // 0} gives pane 1 picture 0 and pane 3 picture 4, while panes 2 and 4 keep 3 and 7.
    EXPECT_EQ(RunOnce({1, 0, 3, 0}), (Faces{1, 3, 5, 7}));
    EXPECT_EQ(Shown(), (Faces{0, 3, 4, 7}));
    EXPECT_EQ(RunOnce({2, 8, 4, 6}), (Faces{1, 3, 5, 7}));
    EXPECT_EQ(Shown(), (Faces{1, 3, 5, 7}));
}

TEST_F(ActivityDisplayTest, PanesOverlapInTheirStackingOrderUnderTheFrame) {
    StartAndShow();
    QuietDigits();
    AddFiles({MakeFile("movie.mpg", 1000)});
    Fake.random.Script = {1, 0, 1, 0};
    Run();
    ASSERT_EQ(Shown(), (Faces{0, 3, 4, 7}));

    const QImage panel = Find<QWidget>("Panel1")->grab().toImage();
    const int frame = Find<QFrame>("Bevel2")->frameWidth();
    ASSERT_GT(frame, 0);
    struct Spot {
        int x;
        int picture;
    };
    // Pane 1 lies over pane 2; pane 3 over pane 2; pane 4 over pane 3.
    const Spot spots[] = {{20, 0},  {119, 0}, {130, 0}, {138, 0},         {139, 3},
                          {180, 3}, {223, 3}, {224, 4}, {243, 4},         {300, 4},
                          {327, 4}, {328, 7}, {400, 7}, {451 - frame, 7}, {452 - frame, noPicture}};
    // Pane 1 spans x 16 to 138, so 139 already shows pane 2's picture 3; pane 3 starts at 224 and
    // pane 4 at 328, each over its left neighbour. The frame ends at x 452 (16 + 436), so its
    // right line covers the last frame columns, and 451 - frame is pane 4's last visible column.
    // Row 214 lies inside every pane's rows.
    for (const Spot& spot : spots) {
        EXPECT_EQ(PictureOf(panel.pixelColor(spot.x, 214)), spot.picture) << spot.x;
    }
    // The frame's bottom and right lines lie over the panes' last rows and columns.
    EXPECT_EQ(PictureOf(panel.pixelColor(180, 264 - frame)), 3);
    // The frame ends at y 265 (160 + 105), so row 265 - frame is already its bottom line.
    EXPECT_EQ(PictureOf(panel.pixelColor(180, 265 - frame)), noPicture);
}

TEST_F(ActivityDisplayTest, TheDigitLineShowsItsNameUntilTheFirstTickThenRandomDigits) {
    StartAndShow();
    QLineEdit* Edit2 = Find<QLineEdit>("Edit2");
    QTimer* Timer2 = Find<QTimer>("Timer2");
    EXPECT_EQ(Edit2->text(), "Edit2");
    QuietDigits();
    AddFiles({MakeFile("show.wmv", 2000)});
    QStringList lines;
    QObject::connect(Edit2, &QLineEdit::textChanged, [&](const QString& text) { lines << text; });
    QString beforeTick;
    int randomizesAtTicks = -1;
    Run([&] {
        beforeTick = Edit2->text();
        Fake.random.Script = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9,
                              3, 2, 3, 8, 4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7};
        // Ticks must not call Randomize: the count taken here must be unchanged after 100 ms of 10
        // ms ticks.
        randomizesAtTicks = Fake.random.Randomizes;
        Timer2->setInterval(10);
        QTest::qWait(100);
        EXPECT_EQ(Fake.random.Randomizes, randomizesAtTicks);
    });
    EXPECT_EQ(beforeTick, "Edit2");
    ASSERT_FALSE(lines.empty());
    // The first tick's line is the thirty scripted digits in order.
    EXPECT_EQ(lines.front(), "314159265358979323846264338327");
    for (const QString& line : lines) {
        EXPECT_EQ(line.size(), 30);
        EXPECT_TRUE(QRegularExpression("^[0-9]{30}$").match(line).hasMatch()) << line.toStdString();
    }
    // The last line stays until the next run's first tick.
    EXPECT_FALSE(Timer2->isActive());
    const QString last = Edit2->text();
    EXPECT_EQ(last, lines.back());
    EXPECT_EQ(Edit2->cursorPosition(), 0);
    QuietDigits();
    Run([&] { beforeTick = Edit2->text(); });
    EXPECT_EQ(beforeTick, last);
}

struct CadenceCase {
    const char* name;
    std::vector<std::int64_t> sizes;
    int updates;
};

class FaceUpdateCadence : public ActivityDisplayTest,
                          public testing::WithParamInterface<CadenceCase> {};

// One update at every step that is a multiple of 100, step 0 of every file included.
TEST_P(FaceUpdateCadence, OneUpdatePerHundredStepsOfEachFile) {
    StartAndShow();
    std::vector<std::string> inputs;
    for (const std::int64_t size : GetParam().sizes) {
        inputs.push_back(MakeFile("in" + std::to_string(inputs.size()) + ".dat", size));
    }
    AddFiles(inputs);
    // The rise in Randomizes is taken as the number of face updates.
    const int before = Fake.random.Randomizes;
    const std::size_t reports = Fake.errors.Reports.size();
    Run();
    EXPECT_EQ(Fake.random.Randomizes - before, GetParam().updates);
    EXPECT_EQ(Fake.errors.Reports.size(), reports);
}

// A file of n bytes takes n / 1024 + 1 steps, counting from step 0. So 100 * 1024 bytes make 101
// steps, 0 to 100, with updates at 0 and 100. 250 * 1024 bytes make 251 steps and three updates,
// and a further 50 * 1024 file adds its own step 0, for four.
const CadenceCase cadenceCases[] = {
    {"EmptyFile", {0}, 1},
    {"OneStep", {1023}, 1},
    {"HundredSteps", {99 * 1024 + 1023}, 1},
    {"HundredAndOneSteps", {100 * 1024}, 2},
    {"TwoHundredFiftyOneSteps", {250 * 1024}, 3},
    {"TwoFiles", {250 * 1024, 50 * 1024}, 4},
};

INSTANTIATE_TEST_SUITE_P(Sizes, FaceUpdateCadence, testing::ValuesIn(cadenceCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
