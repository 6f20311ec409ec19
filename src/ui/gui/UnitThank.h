#pragma once

#include "platform/Platform.h"

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The thanks window: the thanks file's lines, filled by the about box at every showing.
class TThankForm final : public QDialog {
    Q_OBJECT

public:
    TThankForm(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

    void Button1Click();

    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QLabel* FaceIco;

private:
    Q_DISABLE_COPY_MOVE(TThankForm)

    Platform& m_platform;
    const std::string ProgramFolder;
};
