#pragma once

#include "platform/Platform.h"

#include <QWidget>
#include <string>

class QLabel;

// The splash window: no border, no caption bar.
class TFormSplash final : public QWidget {
    Q_OBJECT

public:
    TFormSplash(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

    QLabel* Image1;

private:
    Q_DISABLE_COPY_MOVE(TFormSplash)

    Platform& m_platform;
    const std::string ProgramFolder;
};
