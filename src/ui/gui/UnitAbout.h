#pragma once

#include "platform/Platform.h"
#include "ui/EditionProfile.h"
#include "ui/RevealGesture.h"
#include "ui/UnitBasicMessage.h"

#include <QDialog>
#include <string>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TThankForm;

// The about box: the edition's texts, its links, the thanks button and a hidden memo.
class TAboutForm final : public QDialog {
    Q_OBJECT

public:
    // messages: the words of what the window says at run time.
    TAboutForm(Platform& platform, std::string programFolder, const TMessageList& messages,
               QWidget* parent = nullptr);

    // Fills the labels from the profile.
    void ShowProfile(const TEditionProfile& profile);
    // The thanks window shows this file; the thanks button is shown exactly when it exists now.
    void SetThanks(std::string thanksFile, TThankForm* thankForm);

    void URLClick();
    void EMAILClick();
    void Button1Click();
    void ThankButtonClick();
    void CompanyTopClick();
    void Image1MouseDown(QPoint point, Qt::KeyboardModifiers modifiers);
    void Image1MouseUp(QPoint point, Qt::KeyboardModifiers modifiers);
    // Reads the thanks file into the thanks window and shows it.
    void ShowThanks();

    QFrame* Bevel1;
    QLabel* Image1;
    QLabel* Company;
    QLabel* ProductName1;
    QLabel* ProductName3;
    QLabel* ProductName2;
    QLabel* VersionSM;
    QLabel* Version;
    QLabel* CopyrightYeah;
    QLabel* Copyright;
    QLabel* URL;
    QLabel* EMAIL;
    QLabel* Label1;
    QFrame* Bevel2;
    QLabel* FaceIco;
    QPushButton* ThankButton;
    QPushButton* Button1;
    QPlainTextEdit* Memo1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q_DISABLE_COPY_MOVE(TAboutForm)

    void RunCommand(void (TAboutForm::*handler)());

    Platform& m_platform;
    const std::string ProgramFolder;
    const TMessageList& m_messages;
    std::string m_thanksFile;
    TThankForm* m_thankForm = nullptr;
    TRevealGesture m_gesture;
};
