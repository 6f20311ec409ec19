#pragma once

#include <QFrame>
#include <QString>
#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QPixmap;
class QProgressBar;
class QPushButton;
class QString;
class TFacePane;

// Panel1: the fix run's activity panel, hidden except during a run. Its controls keep their
// names as object names; the run reaches them only through these methods.
class TActivityPanel final : public QFrame {
    Q_OBJECT

public:
    // The fixed picture is ProgramFolder + "ImageCenter.png".
    TActivityPanel(const std::string& programFolder, QWidget* parent);

    // TopStatus2: "检查修复", or what the language made of it, until another activity names
    // itself; ResetTitle brings it back.
    void SetTitle(const QString& title);
    void ResetTitle();
    // ProgressBar1 follows the current file, ProgressBar2 the whole run.
    QProgressBar& FileBar() { return *ProgressBar1; }
    QProgressBar& RunBar() { return *ProgressBar2; }
    // FilenameLabel, as wide as the name.
    void SetFilename(const QString& name);
    void ShowVerifying(bool verifying);
    // The digit line Edit2, shown from its first digit.
    void SetDigits(const QString& digits);
    // pane: 0 to 3 for ImageFace1 to ImageFace4.
    void DrawFace(int pane, const QPixmap& picture);

signals:
    void StopClicked();

private:
    Q_DISABLE_COPY_MOVE(TActivityPanel)

    QLabel* ImageCenter = nullptr;
    QLabel* TopStatus2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QPushButton* StopButton = nullptr;
    std::array<TFacePane*, 4> ImageFace{};
    QFrame* Bevel2 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* FilenameLabel = nullptr;
    QLineEdit* Edit2 = nullptr;
    // "校验", shown while a verified copy is read back.
    QLabel* VerifyLabel = nullptr;
    // TopStatus2's own caption while another activity's title stands there; null otherwise.
    QString m_ownTitle;
};
