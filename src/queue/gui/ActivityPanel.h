#pragma once

#include <QFrame>
#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TFacePane;

// Panel1: the fix run's activity panel, hidden except during a run.
class TActivityPanel final : public QFrame {
    Q_OBJECT

public:
    // The fixed picture is ProgramFolder + "ImageCenter.png".
    TActivityPanel(const std::string& programFolder, QWidget* parent);

    QLabel* ImageCenter;
    QLabel* TopStatus2;
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QPushButton* StopButton;
    // The face panes, ImageFace1 to ImageFace4.
    std::array<TFacePane*, 4> ImageFace;
    QFrame* Bevel2;
    QFrame* Bevel1;
    QLabel* FilenameLabel;
    QLineEdit* Edit2;
    // "校验", shown while a verified copy is read back.
    QLabel* VerifyLabel;

private:
    Q_DISABLE_COPY_MOVE(TActivityPanel)
};
