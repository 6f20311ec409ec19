// Names that are not UTF-8 (GBK from older Chinese systems, Latin-1 from old discs) through the
// add dialog, the fix run and the output folder of the preferences: the bytes are kept exactly,
// the window shows them with replacement marks.

#include "app/gui/Unit1.h"
#include "settings/gui/Unit2.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"
#include "support/ReadWhole.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

struct Name {
    const char* Label;
    std::string Bytes;
    QString Shown;
};

// "中文.mp3" in GBK and "café.avi" in Latin-1.
const Name Names[] = {
    {"GBK", "\xD6\xD0\xCE\xC4.mp3", QString::fromUtf8("\uFFFD\uFFFD\uFFFD\uFFFD.mp3")},
    {"Latin-1", "caf\xE9.avi", QString::fromUtf8("caf\uFFFD.avi")},
};

class NonUtf8Paths : public ProgramFixture {
protected:
    void SetUp() override { StartAndShow(); }

    // The names in the folder, as the system lists them.
    static std::set<std::string> Listing(const std::string& folder) {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(NonUtf8Paths, AddDialogQueuesTheBytesAndTheRunCopiesEachFileUnderItsOwnName) {
    std::vector<std::string> inputs;
    for (const Name& name : Names) {
        inputs.push_back(MakeFile(name.Bytes, 3000));
    }
    AddFiles(inputs);
    const auto* Lv = Find<QTreeView>("Lv");
    ASSERT_EQ(RowCount(Lv), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(Names[row].Label);
        EXPECT_EQ(MainForm().State().FileQueue[static_cast<std::size_t>(row)].FullPath,
                  inputs[static_cast<std::size_t>(row)]);
        EXPECT_EQ(RowText(Lv, row, 1), Names[row].Shown);
        EXPECT_EQ(RowText(Lv, row, 2), QString::fromStdString(Folder.Folder()));
    }

    MainForm().State().OutputOptions = {true, 0, ""};
    Find<QAction>("menuFix")->trigger();

    EXPECT_TRUE(ReportsSinceShown().empty());
    const std::set<std::string> listed = Listing(Folder.Folder());
    for (const Name& name : Names) {
        SCOPED_TRACE(name.Label);
        ASSERT_TRUE(listed.count("[Fixed]" + name.Bytes));
        EXPECT_EQ(ReadWhole(Folder.Path("[Fixed]" + name.Bytes)),
                  ReadWhole(Folder.Path(name.Bytes)));
    }
    for (const std::string& entry : listed) {
        EXPECT_EQ(entry.find("\xEF\xBF\xBD"), std::string::npos) << "a name with replacement marks";
    }
}

// The output folder's bytes survive the preferences dialog, a run writes into that folder, and
// option.ini keeps them.
TEST_F(NonUtf8Paths, OutputFolderKeepsItsBytesThroughPreferencesRunAndOptionIni) {
    const std::string output = Folder.Path("\xB3\xF6\xCA\xE4 caf\xE9"); // "输出" in GBK
    ASSERT_TRUE(fs::create_directory(output));
    TOutputOptions& options = MainForm().State().OutputOptions;
    options = {true, 1, output};

    TForm2* form2 = Program->Windows().Form2;
    QString shown;
    ModalAnswer answer([&](QWidget*) {
        shown = form2->findChild<QLineEdit*>("EditOutputDirectory")->text();
        QTest::mouseClick(form2->findChild<QAbstractButton*>("Button2"), Qt::LeftButton);
    });
    Find<QAction>("Preferences1")->trigger();
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(shown, QString::fromStdString(Folder.Folder()) +
                         QString::fromUtf8("\uFFFD\uFFFD\uFFFD\uFFFD caf\uFFFD"));
    EXPECT_EQ(options.OutputDirectory, output);
    EXPECT_TRUE(ReportsSinceShown().empty());

    AddFiles({MakeFile(Names[0].Bytes, 5000)});
    Find<QAction>("menuFix")->trigger();
    EXPECT_TRUE(ReportsSinceShown().empty());
    EXPECT_EQ(Listing(output), std::set<std::string>{"[Fixed]" + Names[0].Bytes});
    EXPECT_EQ(ReadWhole(output + "/[Fixed]" + Names[0].Bytes),
              ReadWhole(Folder.Path(Names[0].Bytes)));

    MainForm().close();
    EXPECT_NE(ReadWhole(Folder.Path("option.ini")).find("OutputDirectory=" + output + "\r\n"),
              std::string::npos);
}

} // namespace
