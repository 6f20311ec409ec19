// The control with the keyboard focus shows it in every shipped skin: its focus rule draws a
// frame whose colour stands out from the background around it at 3:1 or more, and that differs
// from the control's frame without the focus; a focused tab is underlined.

#include "SheetColours.h"

#include "widgets/ReadableColours.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The contrast a focus indicator needs against what lies next to it.
constexpr double FocusContrast = 3.0;

struct Frame {
    int Width = 0;
    QString Colour;
};

// The frame a rule's border gives: "2px solid #abc", or a colour alone.
Frame FrameOf(const SheetColours& sheet, const QString& rule, const char* property) {
    const QString value = sheet.Value(rule, property);
    Frame frame;
    const QRegularExpressionMatch width = QRegularExpression(R"((\d+)px)").match(value);
    frame.Width = width.hasMatch() ? width.captured(1).toInt() : 0;
    const QRegularExpressionMatch colour =
        QRegularExpression(R"(#[0-9a-fA-F]{3,8}\b|\btransparent\b)").match(value);
    frame.Colour = colour.hasMatch() ? colour.captured(0) : QString();
    const QString ownColour = sheet.Value(rule, QString(property) + "-color");
    if (!ownColour.isEmpty()) {
        frame.Colour = ownColour;
    }
    return frame;
}

struct Focusable {
    const char* Control;
    // The property that draws the frame, and what it is drawn on: the window alone, or a page
    // too.
    const char* Property;
    bool OnPage;
};

const Focusable Focusables[] = {
    {"QPushButton", "border", true}, {"QToolButton", "border", false},
    {"QLineEdit", "border", true},   {"QTreeView", "border", false},
    {"QCheckBox", "border", true},   {"QRadioButton", "border", true},
};

class ShippedSkinFocus : public testing::TestWithParam<const char*> {};

TEST_P(ShippedSkinFocus, TheFocusedControlStandsOutInEverySkin) {
    const SheetColours sheet = ShippedSheet(GetParam());
    const std::vector<QColor> window =
        SheetColours::Colours(sheet.Value("QMainWindow", "background"), Qt::white);
    const std::vector<QColor> page =
        SheetColours::Colours(sheet.Value("QTabWidget::pane", "background"), window.front());
    ASSERT_FALSE(window.empty());
    for (const Focusable& focusable : Focusables) {
        SCOPED_TRACE(focusable.Control);
        const QString rule = QString(focusable.Control) + ":focus";
        const Frame focused = FrameOf(sheet, rule, focusable.Property);
        ASSERT_FALSE(focused.Colour.isEmpty()) << "no focus colour in " << rule.toStdString();
        ASSERT_GE(focused.Width, 1);
        const QColor colour(focused.Colour);
        std::vector<QColor> around = window;
        if (focusable.OnPage) {
            around.insert(around.end(), page.begin(), page.end());
        }
        for (const QColor& background : around) {
            EXPECT_GE(ContrastRatio(colour, background), FocusContrast)
                << focused.Colour.toStdString() << " on " << background.name().toStdString();
        }
        // Without the focus: wider now, or a colour far enough from the one before.
        const Frame plain = FrameOf(sheet, focusable.Control, focusable.Property);
        const bool wider = focused.Width > std::max(plain.Width, 1);
        const bool otherColour = plain.Colour.isEmpty() || plain.Colour == "transparent" ||
                                 ContrastRatio(colour, QColor(plain.Colour)) >= FocusContrast;
        EXPECT_TRUE(wider || otherColour)
            << plain.Width << "px " << plain.Colour.toStdString() << " against " << focused.Width
            << "px " << focused.Colour.toStdString();
    }
    // The focused tab is underlined; its text is already readable on it.
    EXPECT_EQ(sheet.Value("QTabBar::tab:focus", "text-decoration"), "underline");
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedSkinFocus, testing::ValuesIn(ShippedSkinNames),
                         SkinTestName);

} // namespace
