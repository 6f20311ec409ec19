#pragma once

#include "queue/FacePanes.h"

#include <QtGlobal>
#include <array>
#include <string>

class Jpeg;
class QLabel;
class Random;
class TActivityPanel;

// The lively part of the activity panel: the face pictures, the four face panes that flip
// between them, and the digit line.
class TActivityDisplay final {
public:
    // images are the main window's hidden pictures Image1 to Image8: the first and the second
    // picture of pane 1, then of pane 2, and so on.
    TActivityDisplay(Jpeg& jpeg, Random& random, std::string programFolder, TActivityPanel& panel,
                     const std::array<QLabel*, 8>& images);
    Q_DISABLE_COPY_MOVE(TActivityDisplay)

    // Decodes ProgramFolder + "face/" + name into image.
    void LoadFaceImage(const std::string& name, QLabel& image);
    // All eight, "1a.jpg" to "4b.jpg" in order; the first failure ends the loading.
    void LoadFaceImages();
    void ShowInitialFaces() { m_faces.ShowInitialFaces(); }
    void UpdateFacePanes() { m_faces.UpdateFacePanes(); }
    // A new line of random digits in Edit2.
    void ShowRandomDigits();

private:
    void DrawFace(int pane, TFacePanes::Picture picture);

    Jpeg& m_jpeg;
    Random& m_random;
    const std::string m_programFolder;
    TActivityPanel& m_panel;
    const std::array<QLabel*, 8> m_images;
    TFacePanes m_faces;
};
