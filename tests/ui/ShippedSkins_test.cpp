/*
 * Checks each shipped skin file from the source data folder in two ways. On its own, its header
 * must give a name, its sheet must have a rule for every part of a window, and Qt must style a
 * window of sample widgets from it without logging a warning. Then the whole program is started
 * with that skin chosen, through the real skin engine, and the company label's idle and hover
 * styles are checked. One name list and one test-name function drive both suites.
 */
#include "BuildConfig.h"
#include "app/gui/Unit1.h"
#include "platform/SkinFile.h"
#include "platform/gui/QtSkinEngine.h"
#include "support/ProgramFixture.h"
#include "ui/SkinChoice.h"
#include "ui/gui/UnitAbout.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Holds every message above debug and info level that is logged while CollectWarnings is
// installed; it is cleared just before each use.
QStringList g_warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        g_warnings << text;
    }
}

class ShippedSkin : public testing::TestWithParam<const char*> {
protected:
    // The skin's file in the source tree: for "MacOS", SourceDataFolder + "skins/MacOS.ssk".
    std::string Path() const {
        return std::string(SourceDataFolder) + "skins/" + GetParam() + ".ssk";
    }
};

TEST_P(ShippedSkin, IsASkinNamedInItsHeader) {
    const SkinSheet sheet = ReadSkinFile(Path());
    EXPECT_FALSE(sheet.Name.isEmpty());
}

// Every part of a window is styled, so none keeps a clashing standard look.
TEST_P(ShippedSkin, StylesEveryPartOfAWindow) {
    const QString sheet = ReadSkinFile(Path()).StyleSheet;
    for (const char* selector :
         {"QMainWindow, QDialog {", "QMenuBar {", "QMenu::item:selected {", "QToolBar {",
          "QToolButton:hover {", "QPushButton {", "QPushButton:hover {", "QPushButton:pressed {",
          "QTreeView, QListView {", "QHeaderView::section {", "QProgressBar {",
          "QProgressBar::chunk {", "QTabBar::tab {", "QTabBar::tab:selected {", "QGroupBox {",
          "QLineEdit, QComboBox", "QScrollBar:vertical {", "QScrollBar::handle:vertical {",
          "QLineEdit#Edit2 {"}) {
        // A plain substring search, so each selector must appear exactly as written, spacing and
        // brace included; the streamed selector names the one that is missing.
        EXPECT_TRUE(sheet.contains(selector)) << selector;
    }
}

TEST_P(ShippedSkin, QtTakesItWithoutComplaint) {
    QMainWindow window;
    window.setStyleSheet(ReadSkinFile(Path()).StyleSheet);
    window.menuBar()->addMenu("File")->addAction("Open");
    window.addToolBar("Tools")->addAction("Run");
    // Each widget gets a parent in the window, so the whole tree goes with the window at the end
    // of the test.
    auto* tabs = new QTabWidget(&window);
    window.setCentralWidget(tabs);
    auto* page = new QWidget;
    tabs->addTab(page, "Page");
    auto* list = new QTreeWidget(page);
    list->setHeaderLabels({"A", "B"});
    new QPushButton("OK", page);
    new QProgressBar(page);
    new QGroupBox("Group", page);
    new QLineEdit(page);
    new QComboBox(page);
    new QScrollBar(page);
    // Cleared before the handler goes in, so only messages from styling this window count.
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    // Polishing applies the sheet to each widget and the grab paints them; rules Qt cannot take
    // are reported while this happens.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        widget->ensurePolished();
    }
    window.grab();
    // The earlier handler goes back before the expectation, so a failure here does not leave later
    // tests collecting warnings.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join("\n").toStdString();
}

// The whole program started with a shipped skin chosen, through the real skin engine.
class ProgramUnderShippedSkin : public ProgramFixture,
                                public testing::WithParamInterface<const char*> {
protected:
    ProgramUnderShippedSkin() {
        // Set before StartAndShow, so the program is skinned by the real engine and not the
        // fixture's default.
        Skins = &m_engine;
        const std::string name = GetParam();
        // The shipped file is copied to where SkinFilePath names skins (folder + "skins/" + name +
        // ".ssk") before the choice is saved, so the start loads it.
        std::filesystem::copy_file(std::string(SourceDataFolder) + "skins/" + name + ".ssk",
                                   Folder.Path("skins/" + name + ".ssk"));
        SaveSkinName(Folder.Folder(), "Velmora", name);
    }
    // The windows go before the engine they were skinned by.
    ~ProgramUnderShippedSkin() override { Program.reset(); }

    // Whether some pixel of the label as drawn has the colour, give or take the rounding of the
    // glyphs' edges.
    static bool DrawsIn(QLabel& label, const QColor& colour) {
        // A pixel matches when each channel is within 2: for #336699, a pixel of #356498 counts,
        // but #386699 does not (red off by 5).
        const QImage image = label.grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) <= 2 &&
                    std::abs(pixel.green() - colour.green()) <= 2 &&
                    std::abs(pixel.blue() - colour.blue()) <= 2) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    // Declared in the derived fixture, so it is destroyed after the destructor body but before
    // ProgramFixture's members; that is why Program is reset in the body, while the engine still
    // exists.
    QtSkinEngine m_engine;
};

// The company label keeps its two styles under every skin, in the colours the skin gives it for
// its window (readable there, which the contrast test checks).
TEST_P(ProgramUnderShippedSkin, CompanyLabelKeepsItsIdleAndHoverStyles) {
    StartAndShow();
    // Confirms the skin reached the main form before its label is checked, so the checks below
    // cannot pass against the unskinned look.
    ASSERT_TRUE(MainForm().styleSheet().contains("Velmora skin:"));
    QLabel* label = Find<QLabel>("Label2");
    // Read afresh on each call, because hovering changes the label's palette.
    const auto colour = [label] { return label->palette().color(QPalette::WindowText); };
    const auto expectIdle = [&] {
        EXPECT_TRUE(label->font().italic());
        EXPECT_FALSE(label->font().bold());
        EXPECT_FALSE(label->font().underline());
        EXPECT_EQ(label->font().pixelSize(), 17);
        EXPECT_TRUE(DrawsIn(*label, colour()));
    };
    expectIdle();
    const QColor idle = colour();

    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A mouse move sent straight to the label puts it in its hover style without a real pointer:
    // italic gives way to bold and underline, while the size stays 17.
    QApplication::sendEvent(label, &move);
    EXPECT_NE(colour(), idle);
    EXPECT_FALSE(label->font().italic());
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->font().pixelSize(), 17);
    EXPECT_TRUE(DrawsIn(*label, colour()));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    expectIdle();
    // Leaving must restore both the idle font and exactly the colour seen before the hover.
    EXPECT_EQ(colour(), idle);

    // The about box's company label keeps its 19-pixel bold.
    QLabel* company = Program->Windows().AboutForm->Company;
    // Polishing applies the sheet before the font is read, whether or not the about box has been
    // shown.
    company->ensurePolished();
    EXPECT_TRUE(company->font().bold());
    EXPECT_EQ(company->font().pixelSize(), 19);
}

// The base names of the .ssk files under skins in the source data folder.
const char* const ShippedSkinNames[] = {
    "1",      "Longhorn", "MacOS", "MP10", "MSN",         "RealOne", "OneOrange", "SportsOrange",
    "XPBlue", "XPOrange", "Mint",  "Dark", "HighContrast"};

std::string SkinTestName(const testing::TestParamInfo<const char*>& info) {
    // "1" is reported as "One"; every other name is used unchanged.
    return std::string(info.param) == "1" ? std::string("One") : std::string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkin, testing::ValuesIn(ShippedSkinNames), SkinTestName);
INSTANTIATE_TEST_SUITE_P(Skins, ProgramUnderShippedSkin, testing::ValuesIn(ShippedSkinNames),
                         SkinTestName);

} // namespace
