#pragma once

#include "platform/Platform.h"

#include <QDialog>
#include <string>

class QLabel;

// The other-skin chooser.
class TFormOtherSkin final : public QDialog {
    Q_OBJECT

public:
    TFormOtherSkin(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

    QLabel* FaceIco;

private:
    Q_DISABLE_COPY_MOVE(TFormOtherSkin)

    Platform& m_platform;
    const std::string ProgramFolder;
};
