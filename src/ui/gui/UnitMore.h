#pragma once

#include "platform/Platform.h"
#include "ui/UnitBasicMessage.h"

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class QTabWidget;
class QUrl;

// The more-software window: one tab per page of the more-software list.
class TMoreForm final : public QDialog {
    Q_OBJECT

public:
    // messages: the words of what the window says at run time.
    TMoreForm(Platform& platform, std::string programFolder, const TMessageList& messages,
              QWidget* parent = nullptr);

    // Builds one page for each entry of the edition's more-software list; run once at start.
    void CreateWebMorePage(const std::string& shortName);
    void Close2Click();

    QTabWidget* PageControl1;
    QPushButton* Close2;
    QLabel* FaceIco;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Q_DISABLE_COPY_MOVE(TMoreForm)

    void AddPage(const std::string& file, const std::string& title);
    // A link of a page goes to the desktop's browser, never into the window.
    void OpenLink(const QUrl& page, const QUrl& link);

    Platform& m_platform;
    const std::string ProgramFolder;
    const TMessageList& m_messages;
};
