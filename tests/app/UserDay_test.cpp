// A user's day with the whole program, driven through its menus, keys and buttons only: four
// files queued, fixed, a run stopped in its last file, fixed again, the output options changed,
// a skin chosen, the about box and the thanks looked at, the program closed, started again and
// closed.
// The program folder is a copy of the shipped data, the pictures go through libjpeg, the skins
// through the real engine and the first-run marker into a real key store; only what the desktop
// owns (the open-files dialog, the shell, the sound, the error box, the bus) are doubles.

#include "BuildConfig.h"
#include "app/gui/Program.h"
#include "app/gui/Unit1.h"
#include "platform/ClockRandom.h"
#include "platform/FileRegistry.h"
#include "platform/SkinFile.h"
#include "platform/doubles/FakePlatform.h"
#include "platform/gui/LibJpeg.h"
#include "platform/gui/QtSkinEngine.h"
#include "queue/gui/QueueModel.h"
#include "settings/SettingsLocation.h"
#include "settings/WindowMemory.h"
#include "support/ModalAnswer.h"
#include "support/QueueRows.h"
#include "support/ReadWhole.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

std::string Digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

std::string Digest(const std::string& bytes) {
    return Digest(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// Every file and folder under a folder, hidden ones included, by path inside it: a file with
// the digest of its bytes, a folder as "folder". A missing folder gives nothing.
using Snapshot = std::map<std::string, std::string>;

Snapshot TakeSnapshot(const std::string& folder) {
    Snapshot entries;
    const QDir root(QString::fromStdString(folder));
    QDirIterator it(root.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const std::string name = root.relativeFilePath(entry.filePath()).toStdString();
        if (entry.isDir() && !entry.isSymLink()) {
            entries[name] = "folder";
            continue;
        }
        QFile file(entry.filePath());
        entries[name] = file.open(QIODevice::ReadOnly) ? Digest(file.readAll()) : "unreadable";
    }
    return entries;
}

// Bytes that differ from one KiB to the next, so a block out of place shows.
void WriteMediaFile(const std::string& path, std::int64_t size) {
    std::mt19937 engine(static_cast<unsigned>(size));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(engine());
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

template <class T> T* Child(const QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Runs the action, which opens a modal window; once the window is up, answer works in it and
// must close it.
void Answering(const std::function<void(QWidget*)>& answer, const std::function<void()>& action) {
    ModalAnswer answering(answer);
    action();
    EXPECT_TRUE(answering.Answered()) << "no window came up";
    EXPECT_TRUE(answering.Unexpected().isEmpty())
        << answering.Unexpected().join("; ").toStdString();
}

// Presses a key in the main window, brought to the front first as a user would have it. Its
// shortcuts reach it only while it is the application's active window, so that is waited for.
void Press(QWidget& window, Qt::Key key) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }));
    QTest::keyClick(&window, key);
}

// Opens a menu of the menu bar with the mouse, walks down to each submenu and at last to the
// item with the arrow keys, and takes the item with Enter. Names: the menu, its submenus, the
// item.
void ChooseMenuItem(QMainWindow& window, const std::vector<const char*>& names) {
    QMenuBar* bar = window.menuBar();
    QMenu* menu = Child<QMenu>(bar, names.front());
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << names.front();
    for (std::size_t i = 1; i < names.size(); ++i) {
        const QString name = QString::fromUtf8(names[i]);
        QAction* target = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name ||
                (action->menu() && action->menu()->objectName() == name)) {
                target = action;
            }
        }
        ASSERT_NE(target, nullptr) << names[i];
        ASSERT_TRUE(target->isVisible() && target->isEnabled()) << names[i];
        for (qsizetype presses = 0; menu->activeAction() != target; ++presses) {
            ASSERT_LE(presses, menu->actions().size()) << names[i] << " cannot be reached";
            QTest::keyClick(menu, Qt::Key_Down);
        }
        if (i + 1 == names.size()) {
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        QTest::keyClick(menu, Qt::Key_Right);
        menu = target->menu();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << names[i];
    }
}

// One start of the program as a new process makes it: its own platform adapters, the windows,
// and the main window shown (the splash wait included).
class Session final {
public:
    Session(const std::string& programFolder, const std::filesystem::path& registryRoot)
        : registry(registryRoot), m_services{shell,  sound,    registry, dialogs, errors,
                                             m_jpeg, m_random, m_skins,  bus},
          Program(std::make_unique<TProgram>(m_services, programFolder)) {
        MainForm().show();
        MainForm().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&MainForm()));
    }
    Q_DISABLE_COPY_MOVE(Session)

    TMainForm& MainForm() const { return *Program->Windows().MainForm; }
    template <class T> T* Find(const char* name) const { return Child<T>(&MainForm(), name); }
    int RowIcon(int row) const { return ::RowIcon(Find<QTreeView>("Lv"), row); }

    FakeShell shell;
    FakeSound sound;
    FileRegistry registry;
    FakeDialogs dialogs;
    FakeErrorReport errors;
    FakeDesktopBus bus;

private:
    LibJpeg m_jpeg;
    ClockRandom m_random;
    QtSkinEngine m_skins;
    Platform m_services;

public:
    // Made last, so the windows go before the services they hold on to.
    const std::unique_ptr<TProgram> Program;
};

class UserDay : public testing::Test {
protected:
    UserDay() {
        std::filesystem::copy(SourceDataFolder, ProgramFolder,
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(InputFolder);
        std::filesystem::create_directories(OutputFolder);
        std::filesystem::create_directories(RegistryRoot);
        for (const auto& [name, size] : Inputs) {
            WriteMediaFile(InputFolder + name, size);
        }
    }

    std::unique_ptr<Session> StartProgram() const {
        return std::make_unique<Session>(ProgramFolder, RegistryRoot);
    }

    std::string Input(const std::string& name) const { return InputFolder + name; }
    std::string Base(const std::string& name) const {
        return m_root.path().toStdString() + "/" + name;
    }

    // F2, with the open-files dialog answering the four inputs.
    void QueueTheFiles(Session& day) const {
        std::vector<std::string> chosen;
        for (const auto& [name, size] : Inputs) {
            chosen.push_back(Input(name));
        }
        day.dialogs.NextFiles.push_back(chosen);
        Press(day.MainForm(), Qt::Key_F2);
        ASSERT_EQ(RowCount(day.Find<QTreeView>("Lv")), 4);
    }

    // F5, and a click on Stop as soon as the panel shows the last, largest file. The watch looks
    // whenever the run serves the window's messages, which it does at least once a millisecond
    // while it copies: the file is left well before its end.
    void RunAndStopInTheLastFile(Session& day) const {
        const QString last = QString::fromStdString(Input(Inputs.back().first));
        const QLabel* file = day.Find<QLabel>("FilenameLabel");
        QPushButton* stop = day.Find<QPushButton>("StopButton");
        bool stopped = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!stopped && stop->isVisible() && file->text() == last) {
                stopped = true;
                Click(stop);
            }
        });
        watch.start();
        Press(day.MainForm(), Qt::Key_F5);
        watch.stop();
        ASSERT_TRUE(stopped);
    }

    // F9; on the output page, when given, the output folder typed in, then copies on or off;
    // then Enter for OK.
    void SetOutputOptions(Session& day, bool createFiles, const std::string& folder = {}) const {
        Answering(
            [&](QWidget* dialog) {
                ASSERT_EQ(dialog->objectName(), "Form2");
                auto* pages = Child<QTabWidget>(dialog, "PageControl1");
                QTabBar* tabs = pages->tabBar();
                const int output = pages->indexOf(Child<QWidget>(dialog, "TabSheet2"));
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(output).center());
                ASSERT_EQ(pages->currentIndex(), output);
                // The folder before the copies: no copies disables its controls.
                if (!folder.empty()) {
                    auto* edit = Child<QLineEdit>(dialog, "EditOutputDirectory");
                    Click(Child<QWidget>(dialog, "OutputDirOption2"));
                    Click(edit);
                    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(edit, QString::fromStdString(folder));
                }
                QWidget* copies = Child<QWidget>(dialog, createFiles ? "RadioButtonCreateFile"
                                                                     : "RadioButtonNoCreateFile");
                Click(copies);
                QTest::keyClick(copies, Qt::Key_Return);
            },
            [&] { Press(day.MainForm(), Qt::Key_F9); });
    }

    // Options, Skin, Other Skin; a click on the row, a look at the preview, OK.
    void ChooseOtherSkin(Session& day, const QString& skin) const {
        bool previewed = false;
        Answering(
            [&](QWidget* dialog) {
                auto* list = Child<QListWidget>(dialog, "ListBox1");
                const QList<QListWidgetItem*> rows = list->findItems(skin, Qt::MatchExactly);
                ASSERT_EQ(rows.size(), 1);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(rows.front()).center());
                previewed = QTest::qWaitFor([&] { return ShowsSkin(day, skin); });
                Click(Child<QWidget>(dialog, "ButtonOK"));
            },
            [&] {
                ChooseMenuItem(day.MainForm(), {"Option1", "MenuSkin1", "MenuOtherSkin"});
            });
        EXPECT_TRUE(previewed);
    }

    // Help, About; in the about box the thanks button, in the thanks window its OK, then the
    // about box's OK. Gives what the thanks window showed.
    QString LookAtAboutAndThanks(Session& day) const {
        QString thanks;
        Answering(
            [&](QWidget* about) {
                ASSERT_EQ(about->objectName(), "AboutForm");
                Answering(
                    [&](QWidget* thank) {
                        ASSERT_EQ(thank->objectName(), "ThankForm");
                        thanks = Child<QPlainTextEdit>(thank, "Memo1")->toPlainText();
                        Click(Child<QWidget>(thank, "Button1"));
                    },
                    [&] { Click(Child<QWidget>(about, "ThankButton")); });
                Click(Child<QWidget>(about, "Button1"));
            },
            [&] {
                ChooseMenuItem(day.MainForm(), {"Help", "About"});
            });
        return thanks;
    }

    // File, Exit.
    static void CloseFromTheFileMenu(Session& day) {
        ChooseMenuItem(day.MainForm(), {"File1", "Close1"});
        EXPECT_FALSE(day.MainForm().isVisible());
    }

    bool ShowsSkin(const Session& day, const QString& skin) const {
        const std::string file = ProgramFolder + "skins/" + skin.toStdString() + ".ssk";
        return day.MainForm().styleSheet() == ReadSkinFile(file).StyleSheet;
    }

    void ExpectCopies(const std::string& folder) const {
        for (const auto& [name, size] : Inputs) {
            const std::string copy = ReadWhole(folder + "[Fixed]" + name);
            EXPECT_EQ(static_cast<std::int64_t>(copy.size()), size) << name;
            EXPECT_TRUE(copy == ReadWhole(Input(name))) << name << " differs from its input";
        }
    }

    // The folders the day may write to, each as it stood before.
    struct Folders {
        Snapshot program;
        Snapshot input;
        Snapshot output;
        Snapshot userSettings;
    };
    Folders TakeSnapshots() const {
        return {TakeSnapshot(ProgramFolder), TakeSnapshot(InputFolder), TakeSnapshot(OutputFolder),
                TakeSnapshot(UserSettingsFolder())};
    }

    const std::vector<std::pair<std::string, std::int64_t>> Inputs = {{"silence.wav", 0},
                                                                      {"jingle.mp3", 1023},
                                                                      {"photo.jpg", 1 * MiB},
                                                                      {"holiday.avi", 20 * MiB}};

private:
    QTemporaryDir m_root;

protected:
    const std::string ProgramFolder = Base("Velmora/");
    const std::string InputFolder = Base("media/");
    // Typed in the preferences without a trailing "/", as a user would.
    const std::string OutputFolder = Base("fixed");
    const std::string RegistryRoot = Base("registry");
};

TEST_F(UserDay, FromTheFirstStartToTheSecond) {
    const Folders before = TakeSnapshots();
    QString thanks;
    {
        const std::unique_ptr<Session> day = StartProgram();
        EXPECT_EQ(day->Find<QTimer>("TimerSplash")->interval(), 4000) << "not a first run";
        QueueTheFiles(*day);

        // A run stopped in its last file: the files before are whole and ticked, the last one
        // has a copy of the steps done and keeps its queued icon.
        RunAndStopInTheLastFile(*day);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(day->RowIcon(row), TQueueModel::DoneIcon) << row;
        }
        EXPECT_EQ(day->RowIcon(3), TQueueModel::QueuedIcon);
        const std::string partial = ReadWhole(Input("[Fixed]holiday.avi"));
        EXPECT_GT(partial.size(), 0u);
        EXPECT_LT(partial.size(), static_cast<std::size_t>(20 * MiB));
        EXPECT_EQ(partial.size() % 1025, 0u);
        EXPECT_TRUE(partial == ReadWhole(Input("holiday.avi")).substr(0, partial.size()));

        // The next run does every file again, the stopped one in full.
        Press(day->MainForm(), Qt::Key_F5);
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(day->RowIcon(row), TQueueModel::DoneIcon) << row;
        }
        ExpectCopies(InputFolder);

        // Copies off, with an output folder: a run only reads the files through.
        SetOutputOptions(*day, false, OutputFolder);
        const Snapshot inputBeforeReading = TakeSnapshot(InputFolder);
        Press(day->MainForm(), Qt::Key_F5);
        EXPECT_EQ(TakeSnapshot(InputFolder), inputBeforeReading);
        EXPECT_EQ(TakeSnapshot(OutputFolder), before.output);

        // Copies on again: this run writes them into the output folder.
        SetOutputOptions(*day, true);
        Press(day->MainForm(), Qt::Key_F5);
        ExpectCopies(OutputFolder + "/");

        // Four runs, each ending with the first file's folder and the sound.
        EXPECT_EQ(day->shell.Opened, std::vector<std::string>(4, InputFolder));
        EXPECT_EQ(day->sound.Played, std::vector<std::string>(4, ProgramFolder + "OK.wav"));

        ChooseOtherSkin(*day, "Mint");
        EXPECT_TRUE(ShowsSkin(*day, "Mint"));
        thanks = LookAtAboutAndThanks(*day);
        CloseFromTheFileMenu(*day);

        EXPECT_TRUE(day->errors.Reports.empty()) << day->errors.Reports.front();
        EXPECT_TRUE(day->dialogs.Messages.empty());
    }
    EXPECT_TRUE(thanks.startsWith("Velmora got better because people tried it"))
        << thanks.toStdString();
    EXPECT_FALSE(thanks.contains("Thanks shown by the about box")) << "a note line was shown";

    {
        // The next start is no first run, and shows the skin chosen the day before.
        const std::unique_ptr<Session> next = StartProgram();
        EXPECT_EQ(next->Find<QTimer>("TimerSplash")->interval(), 1000);
        EXPECT_TRUE(ShowsSkin(*next, "Mint"));
        CloseFromTheFileMenu(*next);
        EXPECT_TRUE(next->errors.Reports.empty()) << next->errors.Reports.front();
    }

    // The media preferences, saved when the dialog first closed, keep their places; the output
    // options follow them; the second start and close changed nothing.
    const std::string options = "\r\n[option]\r\n"
                                "video1=0\r\nvideo2=0\r\nvideo3=0\r\nvideo4=0\r\n"
                                "music1=0\r\nmusic2=0\r\nmusic3=0\r\n"
                                "image1=0\r\nimage2=0\r\nimage3=0\r\nimage4=0\r\n"
                                "CreateNewOutputFile=1\r\nOutputDirOption=1\r\n"
                                "OutputDirectory=" +
                                OutputFolder + "\r\n";
    const std::string skinChoice = "\r\n[data]\r\nskinfile=Mint\r\n";
    EXPECT_EQ(ReadWhole(ProgramFolder + "option.ini"), options);
    EXPECT_EQ(ReadWhole(ProgramFolder + "Velmora_skinfile.ini"), skinChoice);

    // The window's own file: its place and size, and the folder the files were added from.
    const TWindowMemory kept = LoadWindowMemory(ProgramFolder);
    EXPECT_GT(kept.Width, 0);
    EXPECT_EQ(kept.AddFolder + "/", InputFolder);

    // Nothing else changed: the program folder gained the three settings files, each folder of
    // inputs and copies holds the four inputs' bytes once more under "[Fixed]" names.
    Folders expected = before;
    expected.program["option.ini"] = Digest(options);
    expected.program["Velmora_skinfile.ini"] = Digest(skinChoice);
    expected.program["window.ini"] = Digest(ReadWhole(ProgramFolder + "window.ini"));
    for (const auto& [name, size] : Inputs) {
        expected.input["[Fixed]" + name] = before.input.at(name);
        expected.output["[Fixed]" + name] = before.input.at(name);
    }
    const Folders after = TakeSnapshots();
    EXPECT_EQ(after.program, expected.program);
    EXPECT_EQ(after.input, expected.input);
    EXPECT_EQ(after.output, expected.output);
    EXPECT_EQ(after.userSettings, expected.userSettings);

    // The marker: where the program lies, and that it has started on this machine.
    const std::unique_ptr<RegistryKey> marker =
        FileRegistry(RegistryRoot).OpenKey("Software/Velmora", false);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->ReadString("Path"),
              ProgramFolder +
                  QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
    EXPECT_EQ(marker->ReadString("FirstRun"), "false");
}

} // namespace
