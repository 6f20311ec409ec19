#pragma once

#include "platform/Platform.h"

#include <QDialog>
#include <string>

class QLabel;

// The more-software window.
class TMoreForm final : public QDialog {
    Q_OBJECT

public:
    TMoreForm(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

    QLabel* FaceIco;

private:
    Q_DISABLE_COPY_MOVE(TMoreForm)

    Platform& m_platform;
    const std::string ProgramFolder;
};
