#pragma once

#include "platform/Platform.h"

#include <QDialog>
#include <string>

// The Preferences dialog.
class TForm2 final : public QDialog {
    Q_OBJECT

public:
    TForm2(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

private:
    Platform& m_platform;
    const std::string ProgramFolder;
};
