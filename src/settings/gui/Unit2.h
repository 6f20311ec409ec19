#pragma once

// Shown by the main window with Form2->Execute(OutputOptions); the options change only after OK.

#include "platform/Platform.h"
#include "settings/OutputOptions.h"

#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QPushButton;
class QTabWidget;
class TColorSwatch;
class TMediaPage;
class TOutputPage;

// The Preferences dialog: what to do with damaged video, music and picture files, kept in
// option.ini and saved at every close, and the output options, handed back only after OK.
class TForm2 final : public QDialog {
    Q_OBJECT

public:
    TForm2(Platform& platform, std::string programFolder, QWidget* parent = nullptr);

    // While a fix run is going the output page says that its next file takes the options.
    void Execute(TOutputOptions& options, bool runActive = false);
    void TransferIn(const TOutputOptions& options);
    void TransferOut(TOutputOptions& options) const;
    // The picture page and its tab disappear; its keys are still loaded and saved.
    void HidePicturePage();

    // Set only by a successful OK; the caller clears it before each showing.
    bool Accepted = false;

    void LoadMediaPreferences();
    void SaveMediaPreferences();
    bool ValidateOutputDirectory();

public slots:
    void Button2Click();
    void Button3Click();
    void VideoButtonClick();
    void ImageButtonClick();
    void DirectoryBrowseClick();
    void Video1Click();
    void Video2Click();
    void Video3Click();
    void Video4Click();
    void Video5Click();
    void Music1Click();
    void Music2Click();
    void Music3Click();
    void Music4Click();
    void Music5Click();
    void Image1Click();
    void Image2Click();
    void Image3Click();
    void Image4Click();
    void Image5Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing (OK, Cancel, Esc, the close box) ends here.
    void done(int result) override;

private:
    Q_DISABLE_COPY_MOVE(TForm2)

    void FormShow();
    void FormClose();
    void CentreOnMainWindow();
    using ClickHandler = void (TForm2::*)();
    // Handlers of the buttons numbered 1 to 5.
    void ConnectMediaPage(TMediaPage* page, const std::array<ClickHandler, 5>& handlers);
    void ChooseColor(TColorSwatch& swatch);

    Platform& m_platform;
    const std::string ProgramFolder;

    QTabWidget* PageControl1;
    TMediaPage* TabSheet1;
    TMediaPage* TabSheet3;
    TMediaPage* TabSheet4;
    TOutputPage* TabSheet2;
    QLabel* FaceIco;
    QPushButton* Button2;
    QPushButton* Button3;
    // Shown while a fix run goes: its next file takes the options.
    QLabel* RunNotice;
};
