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
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

QStringList g_warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        g_warnings << text;
    }
}

class ShippedSkin : public testing::TestWithParam<const char*> {
protected:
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
        EXPECT_TRUE(sheet.contains(selector)) << selector;
    }
}

TEST_P(ShippedSkin, QtTakesItWithoutComplaint) {
    QMainWindow window;
    window.setStyleSheet(ReadSkinFile(Path()).StyleSheet);
    window.menuBar()->addMenu("File")->addAction("Open");
    window.addToolBar("Tools")->addAction("Run");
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
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        widget->ensurePolished();
    }
    window.grab();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join("\n").toStdString();
}

// The whole program started with a shipped skin chosen, through the real skin engine.
class ProgramUnderShippedSkin : public ProgramFixture,
                                public testing::WithParamInterface<const char*> {
protected:
    ProgramUnderShippedSkin() {
        Skins = &m_engine;
        const std::string name = GetParam();
        std::filesystem::copy_file(std::string(SourceDataFolder) + "skins/" + name + ".ssk",
                                   Folder.Path("skins/" + name + ".ssk"));
        SaveSkinName(Folder.Folder(), "Velmora", name);
    }
    // The windows go before the engine they were skinned by.
    ~ProgramUnderShippedSkin() override { Program.reset(); }

    // The colours of the label as drawn.
    static std::set<QRgb> Drawn(QLabel& label) {
        const QImage image = label.grab().toImage();
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                colours.insert(image.pixel(x, y) & 0xFFFFFF);
            }
        }
        return colours;
    }

private:
    QtSkinEngine m_engine;
};

// The company label's two looks are its own, whatever the skin's sheet says about labels.
TEST_P(ProgramUnderShippedSkin, CompanyLabelKeepsItsIdleAndHoverLooks) {
    StartAndShow();
    ASSERT_TRUE(MainForm().styleSheet().contains("Velmora skin:"));
    QLabel* label = Find<QLabel>("Label2");
    const auto expectIdle = [&] {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xC0));
        EXPECT_TRUE(label->font().italic());
        EXPECT_FALSE(label->font().bold());
        EXPECT_FALSE(label->font().underline());
        EXPECT_EQ(label->font().pixelSize(), 17);
        EXPECT_TRUE(Drawn(*label).count(0xC0C0C0));
    };
    expectIdle();

    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(label->font().italic());
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->font().pixelSize(), 17);
    EXPECT_TRUE(Drawn(*label).count(0x000000));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    expectIdle();

    // The about box's company label keeps its black, 19-pixel bold.
    QLabel* company = Program->Windows().AboutForm->Company;
    company->ensurePolished();
    EXPECT_EQ(company->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(company->font().bold());
    EXPECT_EQ(company->font().pixelSize(), 19);
}

const char* const ShippedSkinNames[] = {"1",      "Longhorn", "MacOS",     "MP10",
                                        "MSN",    "RealOne",  "OneOrange", "SportsOrange",
                                        "XPBlue", "XPOrange", "Mint"};

std::string SkinTestName(const testing::TestParamInfo<const char*>& info) {
    return std::string(info.param) == "1" ? std::string("One") : std::string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkin, testing::ValuesIn(ShippedSkinNames), SkinTestName);
INSTANTIATE_TEST_SUITE_P(Skins, ProgramUnderShippedSkin, testing::ValuesIn(ShippedSkinNames),
                         SkinTestName);

} // namespace
