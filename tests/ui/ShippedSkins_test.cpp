#include "platform/SkinFile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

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
        return std::string(VELMORA_DATA_DIR) + "skins/" + GetParam() + ".ssk";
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

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkin,
                         testing::Values("1", "Longhorn", "MacOS", "MP10", "MSN", "RealOne",
                                         "OneOrange", "SportsOrange", "XPBlue", "XPOrange", "Mint"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "1" ? std::string("One")
                                                                   : std::string(info.param);
                         });

} // namespace
