/*
 * Loads the eight face pictures from the program folder's "face/" subfolder into the hidden
 * labels, then forwards drawing requests and the random digit line to the activity panel. The
 * TFacePanes member chooses which picture each pane shows and calls back DrawFace, which turns a
 * pane and picture into one of those labels.
 */
#include "queue/gui/ActivityDisplay.h"

#include "platform/gui/Jpeg.h"
#include "queue/DigitLine.h"
#include "queue/gui/ActivityPanel.h"

#include <QLabel>
#include <QPixmap>

TActivityDisplay::TActivityDisplay(Jpeg& jpeg, Random& random, std::string programFolder,
                                   TActivityPanel& panel, const std::array<QLabel*, 8>& images)
    : m_jpeg(jpeg), m_random(random), m_programFolder(std::move(programFolder)), m_panel(panel),
      m_images(images),
      m_faces(random, [this](int pane, TFacePanes::Picture picture) { DrawFace(pane, picture); }) {}

void TActivityDisplay::LoadFaceImage(const std::string& name, QLabel& image) {
    image.setPixmap(QPixmap::fromImage(m_jpeg.Decode(m_programFolder + "face/" + name)));
}

void TActivityDisplay::LoadFaceImages() {
    static const char* const names[] = {"1a.jpg", "1b.jpg", "2a.jpg", "2b.jpg",
                                        "3a.jpg", "3b.jpg", "4a.jpg", "4b.jpg"};
    for (std::size_t i = 0; i < m_images.size(); ++i) {
        LoadFaceImage(names[i], *m_images[i]);
    }
}

void TActivityDisplay::ShowRandomDigits() {
    m_panel.SetDigits(QString::fromLatin1(RandomDigitLine(m_random)));
}

void TActivityDisplay::DrawFace(int pane, TFacePanes::Picture picture) {
    // Pictures come in pairs per pane, first then second: pane 2 with Second takes index 2*2+1 =
    // 5, the label loaded from "3b.jpg".
    const int second = picture == TFacePanes::Picture::Second ? 1 : 0;
    m_panel.DrawFace(pane, m_images[2 * pane + second]->pixmap());
}
