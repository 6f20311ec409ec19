#pragma once

#include "platform/Platform.h"

#include <QDialog>
#include <string>

class QLabel;

// The thanks window.
class TThankForm final : public QDialog {
    Q_OBJECT

public:
    TThankForm(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

    QLabel* FaceIco;

private:
    Q_DISABLE_COPY_MOVE(TThankForm)

    Platform& m_platform;
    const std::string ProgramFolder;
};
