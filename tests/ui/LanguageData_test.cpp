/*
 * Checks the shipped language files against the windows: each file must hold a key for every text
 * the localising walk reaches on the four windows and for every message, and no other key. A
 * second test loads both shipped files, applies English and then Chinese, and compares the result
 * with the texts the windows are built with. ReadKeys parses a file into sections and keys,
 * Caption reads the text a component shows, and ProfileTexts names the components whose texts the
 * edition profile fills, which therefore need no key.
 */
#include "BuildConfig.h"
#include "InformationFixture.h"
#include "ui/gui/LocaliseWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <fstream>
#include <set>

namespace {

// The keys of one language file as written, by section.
using Keys = std::map<std::string, std::map<std::string, std::string>>;

// Reads line by line, drops a trailing CR, starts a section on a [name] line and otherwise splits
// at the first '=', so "a.Caption=x=y" gives key "a.Caption" and value "x=y"; lines without '='
// are skipped, keys before any section go under the empty name, and a repeated key keeps its last
// value.
Keys ReadKeys(const std::string& path) {
    Keys keys;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    std::string line;
    std::string section;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with('[') && line.ends_with(']')) {
            section = line.substr(1, line.size() - 2);
            EXPECT_FALSE(keys.contains(section)) << path << ": [" << section << "] twice";
        } else if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            keys[section][line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

// Reads the shown text by type: label text, button text, menu title, and otherwise action text;
// callers pass only components whose kind is not Other, so the last case is taken to be an action.
QString Caption(const QObject& component) {
    if (auto* label = qobject_cast<const QLabel*>(&component)) {
        return label->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(&component)) {
        return button->text();
    }
    if (auto* menu = qobject_cast<const QMenu*>(&component)) {
        return menu->title();
    }
    return qobject_cast<const QAction*>(&component)->text();
}

// Texts that come from the edition profile or from a run, not from the language: a language
// file serves several editions and leaves them to the profile.
const std::set<std::string> ProfileTexts{
    "MainForm.Caption", "Label2",       "FilenameLabel", "TimeLeftLabel", "Company",
    "ProductName1",     "ProductName2", "ProductName3",  "Version",       "CopyrightYeah",
    "Copyright",        "URL",          "EMAIL"};

// Parameterised by the language name, which picks the shipped file.
class LanguageData : public InformationFixture, public testing::WithParamInterface<const char*> {};

TEST_P(LanguageData, FileCoversEveryTextTheWalkReachesAndNothingElse) {
    // SourceDataFolder is joined with no separator, so it must end in one.
    const std::string path = std::string(SourceDataFolder) + "Velmora_" + GetParam() + ".ini";
    const Keys keys = ReadKeys(path);
    // The start language set up with no file present: every item has its profile caption.
    StartWithProfile(0);
    Show();
    std::set<std::pair<std::string, std::string>> expected;
    for (QWidget* window : {static_cast<QWidget*>(&MainForm()), static_cast<QWidget*>(&About()),
                            static_cast<QWidget*>(&More()), static_cast<QWidget*>(&Thank())}) {
        // The section is the window's object name, and the window's own caption key is
        // "<section>.Caption" unless the profile fills it, as it does MainForm.Caption.
        const std::string section = window->objectName().toStdString();
        const std::string caption = section + ".Caption";
        if (!ProfileTexts.contains(caption)) {
            expected.insert({section, caption});
        }
        for (QObject* component : LocalisedComponents(*window)) {
            const std::string name = component->objectName().toStdString();
            const TComponentKind kind = ComponentKind(*component);
            // Skips components that take no text, have no name, are filled by the profile or show
            // nothing (as the about box's Label1 does), since a key for them would change nothing.
            if (kind == TComponentKind::Other || name.empty() || ProfileTexts.contains(name) ||
                Caption(*component).isEmpty()) {
                continue;
            }
            expected.insert({section, name + ".Caption"});
            // Only push buttons take a Hint key; the other kinds get captions alone.
            if (kind == TComponentKind::PushButton) {
                expected.insert({section, name + ".Hint"});
            }
        }
    }
    // One key per message, M0, M1 and so on, numbered from zero without padding.
    for (std::size_t i = 0; i < MainForm().State().MessageList.size(); ++i) {
        expected.insert({"Messages", "M" + std::to_string(i)});
    }

    std::set<std::pair<std::string, std::string>> written;
    for (const auto& [section, entries] : keys) {
        for (const auto& [key, value] : entries) {
            written.insert({section, key});
            // An empty value counts as no value when loaded, so every written key must carry text.
            EXPECT_FALSE(value.empty()) << "[" << section << "] " << key;
        }
    }
    // Every text the walk reaches must have its key.
    for (const auto& [section, key] : expected) {
        EXPECT_TRUE(written.contains({section, key}))
            << path << " has no key " << key << " in [" << section << "]";
    }
    // And every key must name a reached text, so a stale or misspelt key fails.
    for (const auto& [section, key] : written) {
        EXPECT_TRUE(expected.contains({section, key}))
            << path << ": [" << section << "] " << key << " names no text the walk reaches";
    }
}

// Names each case after its language, so a failure reads as ending in English or Chinese.
INSTANTIATE_TEST_SUITE_P(Shipped, LanguageData, testing::Values("English", "Chinese"),
                         [](const testing::TestParamInfo<const char*>& testCase) {
                             return std::string(testCase.param);
                         });

// Uses the parameterised fixture as a plain one; both shipped files are copied into the program
// folder, English is applied and then Chinese, which must bring back every text the windows were
// built with.
TEST_F(LanguageData, ChineseFileGivesBackTheDesignTexts) {
    // Each file in the program folder, as shipped.
    for (const char* language : {"English", "Chinese"}) {
        std::ifstream in(std::string(SourceDataFolder) + "Velmora_" + language + ".ini",
                         std::ios::binary);
        std::ofstream(Folder.Path(std::string("Velmora_") + language + ".ini"), std::ios::binary)
            << in.rdbuf();
    }
    // Index -1 applies no language at start, so the first snapshot holds the texts the windows are
    // built with.
    StartWithProfile(-1);
    Show();
    // Maps each window name to its title, and window/component to the caption, with "/hint" added
    // for a widget's tooltip.
    const auto texts = [this] {
        std::map<QString, QString> all;
        for (QWidget* window : {static_cast<QWidget*>(&MainForm()), static_cast<QWidget*>(&About()),
                                static_cast<QWidget*>(&More()), static_cast<QWidget*>(&Thank())}) {
            all[window->objectName()] = window->windowTitle();
            for (QObject* component : LocalisedComponents(*window)) {
                if (ComponentKind(*component) != TComponentKind::Other) {
                    const QString key = window->objectName() + "/" + component->objectName();
                    all[key] = Caption(*component);
                    if (auto* widget = qobject_cast<QWidget*>(component)) {
                        all[key + "/hint"] = widget->toolTip();
                    }
                }
            }
        }
        return all;
    };
    auto design = texts();
    // English is applied first so that Chinese has to restore the texts; the menuFix check proves
    // English changed something.
    MainForm().ApplyLanguage("English");
    EXPECT_EQ(Find<QAction>("menuFix")->text(), "Fix");
    MainForm().ApplyLanguage("Chinese");
    auto back = texts();
    // Hints have no design text, and the language items and the about box's caption and
    // edition word are profile texts: the Chinese file gives them Chinese ones.
    const QStringList translated{"AboutForm", "AboutForm/VersionSM", "MainForm/MenuLanguage0",
                                 "MainForm/MenuLanguage1"};
    // Drops hints and the listed keys from both maps before they are compared.
    for (auto* map : {&design, &back}) {
        std::erase_if(*map, [&translated](const auto& entry) {
            return entry.first.endsWith("/hint") || translated.contains(entry.first);
        });
    }
    EXPECT_EQ(back, design);
}

} // namespace
