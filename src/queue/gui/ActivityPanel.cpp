/*
 * Builds the activity panel at fixed pixel positions and starts it hidden. It holds a centre
 * picture, a title, two progress bars, a stop button, a verify label, four overlapping face panes
 * under a bevel frame, a filename label and a green-on-black digit line. Other code changes these
 * controls only through the panel's setters. While another activity's title is shown, the setters
 * keep TopStatus2's own caption aside and restore it once.
 */
#include "queue/gui/ActivityPanel.h"

#include "platform/BytePaths.h"
#include "queue/gui/FacePane.h"
#include "widgets/SimSunFont.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Creates a child of parent, which then owns and deletes it, named and placed at absolute
// coordinates inside the panel.
template <class Widget>
Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

const char* const FixRunTitle = "检查修复";

} // namespace

TActivityPanel::TActivityPanel(const std::string& programFolder, QWidget* parent) : QFrame(parent) {
    setObjectName("Panel1");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    setGeometry(8, 80, 465, 353);

    ImageCenter = Place<QLabel>(this, "ImageCenter", 16, 24, 97, 97);
    ImageCenter->setProperty("picture", true);
    ImageCenter->setPixmap(QPixmap(TextOfBytes(programFolder + "ImageCenter.png")));
    ImageCenter->setAlignment(Qt::AlignCenter);

    TopStatus2 = Place<QLabel>(this, "TopStatus2", 166, 18, 218, 29);
    TopStatus2->setTextFormat(Qt::PlainText);
    TopStatus2->setText(FixRunTitle);
    TopStatus2->setFont(SimSunFont(26));
    // Only the label's text colour is set to black; the rest of its palette stays as inherited.
    QPalette black = TopStatus2->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    TopStatus2->setPalette(black);

    ProgressBar1 = Place<QProgressBar>(this, "ProgressBar1", 128, 64, 321, 16);
    ProgressBar2 = Place<QProgressBar>(this, "ProgressBar2", 128, 88, 321, 17);
    StopButton = Place<QPushButton>(this, "StopButton", 344, 120, 75, 25);
    StopButton->setText("停止");
    connect(StopButton, &QPushButton::clicked, this, &TActivityPanel::StopClicked);
    VerifyLabel = Place<QLabel>(this, "VerifyLabel", 128, 124, 200, 17);
    VerifyLabel->setText("校验");
    VerifyLabel->hide();

    // Each pane lies over the one before it: 2, 3, 4, then 1; the frame over all of them.
    constexpr int faceLefts[] = {16, 120, 224, 328};
    // Panes are 123 pixels wide but their lefts are 104 apart, so neighbours overlap by 19 pixels.
    // Qt stacks later children above earlier ones, which gives the order described above.
    for (const int pane : {1, 2, 3, 0}) {
        const std::string name = "ImageFace" + std::to_string(pane + 1);
        ImageFace[pane] = Place<TFacePane>(this, name.c_str(), faceLefts[pane], 163,
                                           TFacePane::BitmapWidth, TFacePane::BitmapHeight);
    }
    Bevel2 = Place<QFrame>(this, "Bevel2", 16, 160, 436, 105);
    Bevel2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The frame is created after the panes and lies over them, so it passes mouse events through
    // to what is beneath.
    Bevel2->setAttribute(Qt::WA_TransparentForMouseEvents);

    Bevel1 = Place<QFrame>(this, "Bevel1", 16, 272, 433, 9);
    Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    FilenameLabel = Place<QLabel>(this, "FilenameLabel", 16, 288, 68, 13);
    // It shows queued paths, which may hold "<" like any file name.
    FilenameLabel->setTextFormat(Qt::PlainText);

    Edit2 = Place<QLineEdit>(this, "Edit2", 16, 312, 225, 24);
    Edit2->setText("Edit2");
    Edit2->setFont(SimSunFont(14));
    QPalette digits = Edit2->palette();
    digits.setColor(QPalette::Base, Qt::black);
    digits.setColor(QPalette::Text, QColor(0x00, 0xFF, 0x00));
    Edit2->setPalette(digits);

    hide();
}

void TActivityPanel::SetTitle(const QString& title) {
    // The caption is saved only on the first of several SetTitle calls, so a second borrowed title
    // cannot overwrite it and ResetTitle still restores the original.
    if (m_ownTitle.isNull()) {
        m_ownTitle = TopStatus2->text();
    }
    TopStatus2->setText(title);
}

void TActivityPanel::ResetTitle() {
    // A null m_ownTitle marks that no borrowed title is shown, so a ResetTitle without a SetTitle,
    // or a second one, changes nothing.
    if (!m_ownTitle.isNull()) {
        TopStatus2->setText(m_ownTitle);
        m_ownTitle = QString();
    }
}

void TActivityPanel::SetFilename(const QString& name) {
    FilenameLabel->setText(name);
    // Resizes the label to the new text, so a long path is not cut at its initial 68-pixel width.
    FilenameLabel->adjustSize();
}

void TActivityPanel::ShowVerifying(bool verifying) {
    VerifyLabel->setVisible(verifying);
}

void TActivityPanel::SetDigits(const QString& digits) {
    Edit2->setText(digits);
    // From its first digit, as a fresh text field shows it: a wider font cuts off the end.
    Edit2->setCursorPosition(0);
}

void TActivityPanel::DrawFace(int pane, const QPixmap& picture) {
    // at() throws std::out_of_range for a pane outside 0 to 3 rather than reading past the array.
    ImageFace.at(static_cast<std::size_t>(pane))->Draw(picture);
}
