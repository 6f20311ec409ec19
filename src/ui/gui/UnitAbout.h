#pragma once

#include "platform/Platform.h"

#include <QDialog>
#include <string>

class QLabel;

// The about box.
class TAboutForm final : public QDialog {
    Q_OBJECT

public:
    TAboutForm(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

    QLabel* FaceIco;

private:
    Q_DISABLE_COPY_MOVE(TAboutForm)

    Platform& m_platform;
    const std::string ProgramFolder;
};
