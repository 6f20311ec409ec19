#pragma once

#include "platform/Platform.h"
#include "ui/UnitBasicMessage.h"

#include <QDialog>
#include <string>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// The other-skin chooser: a list of the skins found in the "skins" folder at start. A click
// only records the name; the main window's preview timer applies it.
class TFormOtherSkin final : public QDialog {
    Q_OBJECT

public:
    // messages: the words of what the window says at run time.
    TFormOtherSkin(Platform& platform, std::string programFolder, const TMessageList& messages,
                   QWidget* parent = nullptr);

    // Starts afresh, so that the first click of every opening previews, and shows the dialog
    // modally until it is closed.
    void Execute();

    QLabel* FaceIco;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* ButtonSkin;
    QListWidget* ListBox1;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

    // True when the dialog was last closed with OK.
    bool Accepted = false;
    // The name last clicked in the list; empty until a click.
    std::string SelectedSkin;
    // The name the preview last applied; empty until a preview.
    std::string PreviewedSkin;

    // The skin download page.
    static constexpr const char* SkinPage = "https://www.example.com/skin/index.htm";

public slots:
    void ListBox1Click();
    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonSkinClick();

private:
    Q_DISABLE_COPY_MOVE(TFormOtherSkin)

    void FormCreate();

    Platform& m_platform;
    const std::string ProgramFolder;
    const TMessageList& m_messages;
};
