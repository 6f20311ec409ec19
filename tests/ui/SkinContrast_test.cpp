// Every text of every shipped skin, and of the standard look, is readable: at least 4.5:1 against
// the background it is drawn on, computed from the colours the skin's sheet gives.

#include "SheetColours.h"

#include "BuildConfig.h"
#include "app/gui/Unit1.h"
#include "platform/SkinFile.h"
#include "platform/gui/QtSkinEngine.h"
#include "settings/gui/Unit2.h"
#include "support/ProgramFixture.h"
#include "ui/SkinChoice.h"
#include "ui/gui/UnitAbout.h"
#include "widgets/ReadableColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <ranges>

namespace {

TEST(ContrastRatio, MatchesTheKnownFigures) {
    // A tolerance of 1e-9 for the exact ends of the scale, and 0.01 for the two-decimal figures.
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    // The lightest grey that passes on white, and silver on white.
    EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0xC0, 0xC0, 0xC0), Qt::white), 1.82, 0.01);
    // Pure blue on white scores 8.59, far higher than silver, because the ratio follows luminance
    // and blue is dark.
    EXPECT_NEAR(ContrastRatio(QColor(0x00, 0x00, 0xFF), Qt::white), 8.59, 0.01);
}

TEST(ReadableOn, MovesOnlyAsFarAsNeeded) {
    struct Case {
        QColor Text, Background;
    };
    // Silver on near-white, mid-grey on near-black and white on mid-blue all fail as given; black
    // on white passes at 21 and must come back unchanged.
    for (const Case& c : {Case{QColor(0xC0, 0xC0, 0xC0), QColor(0xEF, 0xEF, 0xEF)},
                          Case{QColor(0x60, 0x60, 0x60), QColor(0x20, 0x20, 0x20)},
                          Case{Qt::white, QColor(0x30, 0x8C, 0xC6)}, Case{Qt::black, Qt::white}}) {
        const QColor readable = ReadableOn(c.Text, c.Background);
        // Whatever the input, the result must reach ReadableContrast.
        EXPECT_GE(ContrastRatio(readable, c.Background), ReadableContrast);
        if (ContrastRatio(c.Text, c.Background) >= ReadableContrast) {
            EXPECT_EQ(readable, c.Text);
        } else {
            // One step less would not do.
            EXPECT_LT(ContrastRatio(readable, c.Background), ReadableContrast + 0.2);
        }
    }
}

// The lowest contrast of any text colour against any background colour.
double LowestContrast(const std::vector<QColor>& texts, const std::vector<QColor>& backgrounds) {
    // 21 is the top of the scale, black on white, so any pair can only lower it. With no texts or
    // no backgrounds, 21 comes back and the check passes.
    double lowest = 21;
    for (const QColor& text : texts) {
        for (const QColor& background : backgrounds) {
            lowest = std::min(lowest, ContrastRatio(text, background));
        }
    }
    return lowest;
}

// A text of the sheet: its colour from one rule, its background from another (the same rule
// when none is named); a state's rule without a colour of its own falls back on the plain one.
struct SheetText {
    // What names the text in failure traces; the two rule and property pairs say where in the
    // sheet its colour and its background are read.
    const char* What;
    const char* TextRule;
    const char* TextProperty;
    const char* BackgroundRule;
    const char* BackgroundProperty;
};

// The rule whose background is the window's own; the company name has no background rule of its
// own and is checked against this one.
constexpr const char* WindowRule = "QMainWindow";

// Each row pairs one text with what it is drawn on. A disabled menu item keeps the menu's
// background, and progress text is checked both on the trough and on the filled chunk.
const SheetText SheetTexts[] = {
    {"rows", "QTreeView", "color", "QTreeView", "background"},
    {"alternate rows", "QTreeView", "color", "QTreeView", "alternate-background-color"},
    {"selected rows", "QTreeView::item:selected", "color", "QTreeView::item:selected",
     "background"},
    {"selected rows (no focus)", "QTreeView", "selection-color", "QTreeView",
     "selection-background-color"},
    {"rows under the mouse", "QTreeView::item:hover", "color", "QTreeView::item:hover",
     "background"},
    {"column headers", "QHeaderView::section", "color", "QHeaderView::section", "background"},
    {"menu bar", "QMenuBar", "color", "QMenuBar", "background"},
    {"menu bar, open item", "QMenuBar::item:selected", "color", "QMenuBar::item:selected",
     "background"},
    {"menus", "QMenu", "color", "QMenu", "background"},
    {"menus, selected item", "QMenu::item:selected", "color", "QMenu::item:selected", "background"},
    {"menus, disabled item", "QMenu::item:disabled", "color", "QMenu", "background"},
    {"buttons", "QPushButton", "color", "QPushButton", "background"},
    {"buttons under the mouse", "QPushButton:hover", "color", "QPushButton:hover", "background"},
    {"buttons pressed", "QPushButton:pressed", "color", "QPushButton:pressed", "background"},
    {"disabled buttons", "QPushButton:disabled", "color", "QPushButton:disabled", "background"},
    {"tabs", "QTabBar::tab", "color", "QTabBar::tab", "background"},
    {"selected tab", "QTabBar::tab:selected", "color", "QTabBar::tab:selected", "background"},
    {"group titles", "QGroupBox::title", "color", "QGroupBox::title", "background"},
    {"edit fields", "QLineEdit", "color", "QLineEdit", "background"},
    {"selected text", "QLineEdit", "selection-color", "QLineEdit", "selection-background-color"},
    {"disabled edit fields", "QLineEdit:disabled", "color", "QLineEdit:disabled", "background"},
    {"drop-down lists", "QComboBox QAbstractItemView", "color", "QComboBox QAbstractItemView",
     "background"},
    {"progress text", "QProgressBar", "color", "QProgressBar", "background"},
    {"progress text on the bar", "QProgressBar", "color", "QProgressBar::chunk", "background"},
    {"tooltips", "QToolTip", "color", "QToolTip", "background"},
    {"company name", "QLabel#Label2", "color", WindowRule, "background"},
    {"company name under the mouse", "QLabel#Label2[hover=\"true\"]", "color", WindowRule,
     "background"},
};

// The plain rule of a state's rule: "QPushButton" for "QPushButton:hover".
QString PlainRule(const QString& rule) {
    // Cuts at the first colon followed by a lower-case letter or "!", or at the first "[".
    // "QLineEdit:disabled" gives "QLineEdit", and "QLabel#Label2[hover=\"true\"]" cuts at index 13
    // to "QLabel#Label2". With no match, the rule is returned whole.
    const qsizetype state = rule.indexOf(QRegularExpression(R"(:[a-z!]|\[)"));
    return state < 0 ? rule : rule.left(state);
}

class ShippedSkinColours : public testing::TestWithParam<const char*> {};

TEST_P(ShippedSkinColours, EveryTextIsReadableOnItsBackground) {
    const SheetColours sheet = ShippedSheet(GetParam());
    // The window's background, with white behind it; its first colour then shows through any
    // see-through text or background below.
    const std::vector<QColor> window =
        SheetColours::Colours(sheet.Value(WindowRule, "background"), Qt::white);
    ASSERT_FALSE(window.empty());
    for (const SheetText& text : SheetTexts) {
        SCOPED_TRACE(text.What);
        QString textRule = text.TextRule;
        // A state's rule without the property falls back on its plain rule, such as
        // "QPushButton:hover" to "QPushButton".
        if (!sheet.Has(textRule, text.TextProperty)) {
            textRule = PlainRule(textRule);
        }
        QString backgroundRule = text.BackgroundRule;
        if (!sheet.Has(backgroundRule, text.BackgroundProperty)) {
            backgroundRule = PlainRule(backgroundRule);
        }
        // After the fallback, a rule that still lacks the property fails the whole skin, naming
        // the row's original rule.
        ASSERT_TRUE(sheet.Has(textRule, text.TextProperty)) << text.TextRule;
        ASSERT_TRUE(sheet.Has(backgroundRule, text.BackgroundProperty)) << text.BackgroundRule;
        // A see-through background shows the window's behind it.
        const auto texts =
            SheetColours::Colours(sheet.Value(textRule, text.TextProperty), window.front());
        auto backgrounds = SheetColours::Colours(
            sheet.Value(backgroundRule, text.BackgroundProperty), window.front());
        // A title without a background of its own lies on the page.
        if (backgrounds.empty() && backgroundRule == "QGroupBox::title") {
            backgrounds = SheetColours::Colours(sheet.Value("QTabWidget::pane", "background"),
                                                window.front());
        }
        if (backgrounds.empty()) {
            backgrounds = window;
        }
        ASSERT_FALSE(texts.empty()) << sheet.Value(textRule, text.TextProperty).toStdString();
        // Every text colour is checked against every background colour, so a value that gives
        // several colours passes only if its worst pair does.
        EXPECT_GE(LowestContrast(texts, backgrounds), ReadableContrast)
            << textRule.toStdString() << " on " << backgroundRule.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkinColours, testing::ValuesIn(ShippedSkinNames),
                         SkinTestName);

// The standard look's palette, which also colours whatever a skin leaves alone.
TEST(StandardLook, EveryTextRoleIsReadable) {
    FakePlatform fake;
    ProgramFolderFixture folder;
    Platform services = fake.Services();
    // The program is built over a fake platform and a scratch folder before the palette is read,
    // so the palette checked is the application's as it stands once a program exists.
    const TProgram program(services, folder.Folder());
    const QPalette palette = QApplication::palette();
    struct Pair {
        QPalette::ColorRole Text, Background;
    };
    // All three colour groups, so text in a disabled widget or an inactive window must also reach
    // ReadableContrast.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const Pair pair :
             {Pair{QPalette::WindowText, QPalette::Window}, Pair{QPalette::Text, QPalette::Base},
              Pair{QPalette::Text, QPalette::AlternateBase},
              Pair{QPalette::ButtonText, QPalette::Button},
              Pair{QPalette::HighlightedText, QPalette::Highlight},
              Pair{QPalette::ToolTipText, QPalette::ToolTipBase}}) {
            // Each text role against the background role it is drawn on; a failure names the group
            // and both roles.
            EXPECT_GE(ContrastRatio(palette.color(group, pair.Text),
                                    palette.color(group, pair.Background)),
                      ReadableContrast)
                << group << " " << pair.Text << " on " << pair.Background;
        }
    }
}

// The labels, buttons and boxes of the windows, as polished under a skin or under none: their
// text colour is what the window draws, their background the skin's for what lies behind them.
class ProgramTexts : public ProgramFixture, public testing::WithParamInterface<const char*> {
protected:
    ProgramTexts() {
        Skins = &m_engine;
        const std::string name = GetParam();
        // The standard look has no file to copy; only its name is saved as the choice.
        if (name != DefaultSkinName) {
            std::filesystem::copy_file(std::string(SourceDataFolder) + "skins/" + name + ".ssk",
                                       Folder.Path("skins/" + name + ".ssk"));
        }
        SaveSkinName(Folder.Folder(), "Velmora", name);
    }
    ~ProgramTexts() override { Program.reset(); }

    bool Skinned() const { return std::string(GetParam()) != DefaultSkinName; }

    // The colours behind a widget: the nearest styled container's in the sheet, else the
    // window's; the palette's window colour under no skin.
    std::vector<QColor> Behind(const QWidget& widget, const SheetColours& sheet) const {
        // The colour that shows through a see-through window background.
        const QColor standard = QApplication::palette().color(QPalette::Window);
        if (!Skinned()) {
            // Under no skin, the widget's own palette gives what it is drawn on, and the sheet is
            // not consulted.
            return {widget.palette().color(QPalette::Window)};
        }
        const QWidget* window = widget.window();
        // A dialog with a rule named after its object name uses that background; otherwise the
        // main window's rule applies.
        QString windowRule = "QDialog#" + window->objectName();
        if (!sheet.Has(windowRule, "background")) {
            windowRule = WindowRule;
        }
        std::vector<QColor> colours =
            SheetColours::Colours(sheet.Value(windowRule, "background"), standard);
        // From the window inwards, each styled container laid over what is behind it.
        std::vector<const QWidget*> outwards;
        // Walks from the widget's parent up to, but not including, its top window; the list is
        // reversed below so the outermost container is laid first.
        for (const QWidget* w = widget.parentWidget(); w && w != window; w = w->parentWidget()) {
            outwards.push_back(w);
        }
        for (const QWidget* container : std::views::reverse(outwards)) {
            QString rule;
            // Only the frame named Panel1 (when its rule exists), a tab widget's pane and a group
            // box add a background; any other parent is passed over.
            if (container->objectName() == "Panel1" && sheet.Has("QFrame#Panel1", "background")) {
                rule = "QFrame#Panel1";
            } else if (qobject_cast<const QTabWidget*>(container)) {
                rule = "QTabWidget::pane";
            } else if (qobject_cast<const QGroupBox*>(container)) {
                rule = "QGroupBox";
            }
            if (rule.isEmpty() || !sheet.Has(rule, "background")) {
                continue;
            }
            std::vector<QColor> over;
            // Each sheet colour is resolved over each colour beneath it, so a see-through layer
            // gives one result per colour under it.
            for (const QColor& beneath : colours) {
                for (const QColor& c :
                     SheetColours::Colours(sheet.Value(rule, "background"), beneath)) {
                    over.push_back(c);
                }
            }
            // A rule whose value gives no colour leaves what lay beneath in place.
            if (!over.empty()) {
                colours = over;
            }
        }
        return colours;
    }

    void ExpectReadable(QWidget& window, const SheetColours& sheet) {
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            const bool text = qobject_cast<QLabel*>(widget) ||
                              qobject_cast<QRadioButton*>(widget) ||
                              qobject_cast<QCheckBox*>(widget);
            const auto* label = qobject_cast<QLabel*>(widget);
            // The title's white and grey copies lie under its black one: an emboss, not text.
            if (!text || (label && label->text().isEmpty()) ||
                widget->objectName() == "ProductName1" || widget->objectName() == "ProductName3" ||
                widget->property("picture").toBool()) {
                continue;
            }
            // Polished first, so the sheet has set the palette read below.
            widget->ensurePolished();
            // A disabled widget is read from the Disabled group and the others from Active, each
            // in the widget's own foreground role.
            const QPalette::ColorGroup group =
                widget->isEnabled() ? QPalette::Active : QPalette::Disabled;
            const QColor colour = widget->palette().color(group, widget->foregroundRole());
            // The text's colour is checked against every colour behind it; a failure names the
            // window, the widget, its disabled state and the colour drawn.
            EXPECT_GE(LowestContrast({colour}, Behind(*widget, sheet)), ReadableContrast)
                << window.objectName().toStdString() << "." << widget->objectName().toStdString()
                << (widget->isEnabled() ? "" : " (disabled)") << " " << colour.name().toStdString();
        }
    }

private:
    QtSkinEngine m_engine;
};

TEST_P(ProgramTexts, EveryLabelAndButtonTextIsReadable) {
    StartAndShow();
    // Under no skin the sheet is built from an empty string, and Behind reads only the palette.
    const SheetColours sheet(Skinned() ? ShippedSheet(GetParam()) : SheetColours(QString()));
    ExpectReadable(MainForm(), sheet);
    ExpectReadable(*Program->Windows().AboutForm, sheet);
    TForm2& preferences = *Program->Windows().Form2;
    ExpectReadable(preferences, sheet);

    // The company name under the mouse.
    QLabel* company = Find<QLabel>("Label2");
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), company->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Hovering restyles the company label, so the main form is checked again in its hover colour.
    QApplication::sendEvent(company, &move);
    ExpectReadable(MainForm(), sheet);
}

// "Default" is among the names, so the unskinned windows go through the same checks.
INSTANTIATE_TEST_SUITE_P(Skins, ProgramTexts,
                         testing::Values("Default", "1", "Dark", "HighContrast", "Longhorn", "MP10",
                                         "OneOrange"),
                         SkinTestName);

// The queue's font is an installed face that draws Chinese.
TEST_F(ProgramFixture, TheListsFontDrawsChinese) {
    StartAndShow();
    const QFont font = Find<QTreeView>("Lv")->font();
    // QRawFont::fromFont gives the single face the font resolves to, so each character must be in
    // that face itself.
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    for (const char32_t character : {U'文', U'件', U'目', U'录', U'数', U'字'}) {
        // Each of the six characters must be present; a failure names the face.
        EXPECT_TRUE(raw.supportsCharacter(character)) << raw.familyName().toStdString();
    }
}

} // namespace

// Choosing 默认 after a skin leaves every window exactly as a start without a skin shows it.
class DefaultAfterASkin : public ProgramFixture, public testing::WithParamInterface<const char*> {
protected:
    // The real engine is set once and serves both starts in the test.
    DefaultAfterASkin() { Skins = &m_engine; }
    ~DefaultAfterASkin() override { Program.reset(); }

    // The windows as drawn once the events a change posts (new layouts) have run.
    std::vector<QImage> Pictures() const {
        QCoreApplication::processEvents();
        const TProgramWindows& windows = Program->Windows();
        std::vector<QImage> pictures;
        // The same three windows in the same order each time, so index i compares like with like.
        for (QWidget* window :
             {static_cast<QWidget*>(windows.MainForm), static_cast<QWidget*>(windows.Form2),
              static_cast<QWidget*>(windows.AboutForm)}) {
            pictures.push_back(window->grab().toImage());
        }
        return pictures;
    }

private:
    QtSkinEngine m_engine;
};

TEST_P(DefaultAfterASkin, LooksExactlyLikeAStartWithoutOne) {
    // The first start has no skin and gives the reference pictures.
    SaveSkinName(Folder.Folder(), "Velmora", DefaultSkinName);
    StartAndShow();
    const std::vector<QImage> unskinned = Pictures();
    // The first program's windows are gone before the second start in the same folder.
    Program.reset();

    const std::string name = GetParam();
    std::filesystem::copy_file(std::string(SourceDataFolder) + "skins/" + name + ".ssk",
                               Folder.Path("skins/" + name + ".ssk"));
    SaveSkinName(Folder.Folder(), "Velmora", name);
    StartAndShow();
    // Proves the skin changed the main window, so matching pictures afterwards mean that choosing
    // Default undid it.
    ASSERT_NE(Pictures()[0], unskinned[0]);
    // The Default menu command, chosen as a user would choose it.
    MainForm().MenuDefaultClick();
    const std::vector<QImage> afterDefault = Pictures();
    for (std::size_t i = 0; i < unskinned.size(); ++i) {
        // A pixel-for-pixel comparison of each window; a failure names the window's index.
        EXPECT_EQ(afterDefault[i], unskinned[i]) << "window " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, DefaultAfterASkin, testing::Values("1", "Dark", "HighContrast"),
                         SkinTestName);
