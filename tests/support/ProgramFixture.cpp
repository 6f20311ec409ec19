/*
 * Builds the whole program over a temporary program folder with the fake platform. The constructor
 * fills the folder with the face pictures. Start puts the fakes, together with the chosen JPEG
 * decoder and skin engine, into a Platform and makes TProgram over it. Show then shows the main
 * window and records how many error reports came before it. Start must come before Show, MainForm,
 * Find and AddFiles, and JpegDecoder and Skins must be set before Start, which dereferences them.
 */
#include "support/ProgramFixture.h"

#include "app/gui/Unit1.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <fstream>

ProgramFixture::ProgramFixture() {
    const QString folder = QString::fromStdString(Folder.Folder());
    QDir(folder).mkdir("face");
    // Empty, as in a program folder without skins; the other-skin list needs the folder.
    QDir(folder).mkdir("skins");
    // Image index 0 to 7 maps to these names in order, so image 2 is face/2a.jpg.
    static const char* const names[] = {"1a", "1b", "2a", "2b", "3a", "3b", "4a", "4b"};
    QImage picture(105, 105, QImage::Format_RGB32);
    for (int image = 0; image < 8; ++image) {
        picture.fill(FaceColor(image));
        const QString path = folder + "face/" + names[image] + ".jpg";
        // Quality 100 keeps the decoded fill colour close to FaceColor.
        EXPECT_TRUE(picture.save(path, "JPG", 100)) << path.toStdString();
    }
}

// The windows go first: they hold on to the platform.
ProgramFixture::~ProgramFixture() {
    // m_services is declared after Program, so by member order it would be destroyed first;
    // resetting here destroys the program while its Platform still exists.
    Program.reset();
}

QColor ProgramFixture::FaceColor(int image) {
    // Hue steps of 45 give eight distinct hues for images 0 to 7; image 2, for example, has hue
    // 90.
    return QColor::fromHsv(image * 45, 255, 220).toRgb();
}

void ProgramFixture::Start() {
    m_services.emplace(Platform{Fake.shell, Fake.sound, Fake.registry, Fake.dialogs, Fake.errors,
                                *JpegDecoder, Fake.random, *Skins, Fake.bus});
    Program = std::make_unique<TProgram>(*m_services, Folder.Folder());
    if (QuickSplash) {
        // The splash timer fires at once, and clearing IsFirstRun cuts the wait on a first run
        // too.
        MainForm().findChild<QTimer*>("TimerSplash")->setInterval(0);
        MainForm().State().IsFirstRun = false;
    }
}

void ProgramFixture::StartAndShow() {
    Start();
    Show();
}

void ProgramFixture::Show() {
    MainForm().show();
    MainForm().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&MainForm()));
    // The start index for ReportsSinceShown; reports from Start and the create sequence are left
    // out.
    m_reportsAtShow = Fake.errors.Reports.size();
}

std::vector<std::string> ProgramFixture::ReportsSinceShown() const {
    // Copies the reports from the index recorded at Show to the end.
    return {Fake.errors.Reports.begin() + static_cast<std::ptrdiff_t>(m_reportsAtShow),
            Fake.errors.Reports.end()};
}

TMainForm& ProgramFixture::MainForm() const {
    return *Program->Windows().MainForm;
}

QWidget* ProgramFixture::MainFormWidget() const {
    return &MainForm();
}

void ProgramFixture::AddFiles(const std::vector<std::string>& paths) {
    // Queued before the trigger, so the fake open dialog returns these paths to the add command.
    Fake.dialogs.NextFiles.push_back(paths);
    Find<QAction>("AddFile1")->trigger();
}

std::string ProgramFixture::MakeFile(const std::string& name, std::int64_t size) const {
    const std::string path = Folder.Path(name);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The i/1025 term keeps the pattern from repeating every 256 bytes: byte 1025 is (7175 +
        // 1) truncated to 8, where i*7 alone would give 7.
        bytes[i] = static_cast<char>(i * 7 + i / 1025);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}
