#include "platform/gui/PlainMessageBox.h"

#include "platform/gui/ApplicationTitle.h"

#include <QLabel>
#include <QScreen>
#include <algorithm>

namespace {

// The box wraps its text at a narrow width of its own, which breaks a long path in the middle
// of a name; the text is given the width of its longest line instead, within most of the
// screen.
void FitLongestLine(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>("qt_msgbox_label");
    if (!label) {
        return;
    }
    int longest = 0;
    for (const QString& line : text.split('\n')) {
        longest = std::max(longest, label->fontMetrics().horizontalAdvance(line));
    }
    // What the label keeps around its text: margins, the box's indent, a character to spare.
    const QMargins margins = label->contentsMargins();
    longest += margins.left() + margins.right() + 2 * label->margin() +
               std::max(label->indent(), 0) + label->fontMetrics().averageCharWidth();
    if (const QScreen* screen = box.screen()) {
        longest = std::min(longest, screen->availableGeometry().width() * 3 / 4);
    }
    label->setMinimumWidth(longest);
}

} // namespace

void ShowPlainMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, ApplicationTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // A path or an address in the text can be copied from it.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    FitLongestLine(box, text);
    box.exec();
}

bool AskPlainQuestion(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle, question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    FitLongestLine(box, question);
    return box.exec() == QMessageBox::Yes;
}
