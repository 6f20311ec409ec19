#pragma once

#include "app/ProgramState.h"
#include "app/gui/ProgramWindows.h"
#include "platform/Platform.h"
#include "queue/FixRun.h"
#include "queue/gui/FixRunView.h"
#include "queue/gui/QueueList.h"
#include "widgets/ImageList.h"

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QShortcut;
class QTimer;
class QToolBar;
class QTreeView;
class SkinEngine;
class TActivityPanel;
class TRunEndLine;
class TCheckColumn;
class TCheckRun;
class TRepairRun;
class TLanguageSwitch;
class TSkinSwitch;
class TQueueDrop;

// The main window: the file queue, the fix run and its activity panel, the menu and tool bar,
// and the create, show and close sequences of the program.
class TMainForm final : public QMainWindow {
    Q_OBJECT

public:
    // Runs the create sequence.
    TMainForm(Platform& platform, std::string programFolder, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The other windows, made after this one; the show sequence fills them.
    void SetWindows(const TProgramWindows& windows) { m_windows = windows; }
    TProgramState& State() { return m_state; }

    // Hands the target to the desktop's default open action; the outcome is not reported.
    void ShellOpen(const std::string& target);
    // Runs a command handler so that its errors end up in the error box.
    void RunCommand(void (TMainForm::*handler)());
    // Files and folders given on the command line, here or by a later start: queued as a drop
    // of them is, with the window brought to the front.
    void OpenHandedFiles(const std::vector<std::string>& paths);

    // Applies the language file of the language to the window and to the message list.
    void LocaliseForm(const std::string& language, QWidget* window);
    // The main window, the about box, the more-software window and the thanks window, in order.
    void ApplyLanguage(const std::string& language);
    void UncheckLanguageItems();

public slots:
    void AddFile1Click();
    void Deletefile1Click();
    void Close1Click();
    void SelectAll1Click();
    void InvertSelection1Click();
    void menuFixClick();
    void ConverttoWave1Click();
    void menuRetryFailedClick();
    void Preferences1Click();
    void StopButtonClick();
    // The content check and its report.
    void menuCheckClick();
    void menuSaveReportClick();
    // Repair of the selected rows, or of every row, into "[Repaired]" copies; the reference
    // recording the selected rows are rebuilt from.
    void menuRepairClick();
    void menuChooseReferenceClick();
    void Label2MouseMove();
    void Label2MouseLeave();
    void Timer2Timer();
    void TimerSplashTimer();

    // Skins, languages and the information windows: wired up as those windows arrive.
    void MenuDefaultClick();
    void MenuLonghornClick();
    void MenuMacOSClick();
    void MenuMP10Click();
    void MenuMSNClick();
    void MenuRealOneClick();
    void MenuOneOrangeClick();
    void MenuSportsOrangeClick();
    void MenuXPBlueClick();
    void MenuXPOrangeClick();
    void MenuOtherSkinClick();
    void MenuLanguage0Click();
    void MenuLanguage1Click();
    void MenuLanguage2Click();
    void MenuLanguage3Click();
    void MenuLanguage4Click();
    void MenuContentClick();
    void Homepage1Click();
    void EMail1Click();
    void ToolHomepageClick();
    void ToolEmailClick();
    void More3Click();
    void AboutClick();
    void Label2Click();
    void SkinTimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q_DISABLE_COPY_MOVE(TMainForm)

    void CreateControls();
    void CreateMainMenu();
    void CreateToolBar();

    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();
    void ArrangeControls();
    void PlaceRunEndLine();
    void StartFixRun();
    // The fix run over these rows: all of the queue's, or only some of them.
    void RunFixOver(const std::vector<int>& rows, bool someRows);
    void CreateCheck();
    // A check or a repair going on worker threads.
    bool BackgroundActive() const;
    void CheckEnded();
    void CreateRepair();
    void CreateRowMenu();
    std::vector<int> SelectedRows() const;
    void StartRepair(std::vector<int> rows);
    void RepairEnded();
    // Every step of the show and close sequences runs on its own: a failing step is reported
    // and the later ones still run.
    void RunStep(void (TMainForm::*step)());

    // Steps of the show sequence.
    void SetSplashInterval();
    void StartSplashTimer();
    void PopulateWindows();
    void WaitForSplash();
    void LoadOutputOptions();
    void ShowCompanyName();
    // Steps of PopulateWindows.
    void SetAboutCaption();
    void HideHelpWithoutFile();
    void LoadFaceIcons();
    // Steps of the close sequence.
    void SaveOutputOptions();
    // The window's place and size and the add dialog's folder, from one start to the next.
    void RestoreWindowMemory();
    void SaveWindowMemory();

    void SetLabel2Idle();
    void SetLabel2Style(bool hover);

    // Steps that the edition profile, splash, skin, activity, information and language parts
    // fill in.
    int GetEditionIndex();
    void ApplyEditionProfile();
    std::string LoadSkinName();
    void ApplySkin();
    void WriteProgramMarker();
    void LoadFaceImages();
    void ShowSplash();
    void SkinAllForms();
    void FillAboutTexts();
    void ShowThankButton();
    void CreateWebMorePage();
    void CreateMessageList();
    void ApplyProfile3();
    void SetUpLanguageMenu();
    void SaveSkinName();
    void SetUpSkinEngine();

    // The box at the end of a run that lost or failed files; a run that failed shows it only
    // when other files lost bytes, its own failure having a box of its own.
    void ShowRunSummary(bool failed);
    // The line below the list after a run over these rows; returns its text.
    std::string ShowRunEnd(const std::vector<int>& rows, bool failed);

    Platform& m_platform;
    TProgramState m_state;
    TProgramWindows m_windows;
    const TImageList IcoList;
    const TImageList BigIcoList;
    // The row icons of verified, salvaged and failed files.
    const TImageList ResultIco;
    SkinEngine& suiSkinEngine1;

    QToolBar* ToolBar1 = nullptr;
    QTreeView* Lv = nullptr;
    QLabel* FaceIco = nullptr;
    QLabel* Label2 = nullptr;
    TRunEndLine* RunEndLine = nullptr;
    TActivityPanel* Panel1 = nullptr;
    std::array<QLabel*, 8> Image{};
    QTimer* Timer2 = nullptr;
    QTimer* SkinTimer = nullptr;
    QTimer* TimerSplash = nullptr;
    QAction* DeleteFile1 = nullptr;
    QAction* MenuContent = nullptr;
    QAction* ToolContent = nullptr;
    QAction* menuSaveReport = nullptr;

    std::unique_ptr<TSkinSwitch> m_skins;
    std::unique_ptr<TLanguageSwitch> m_languages;
    std::unique_ptr<TFixRunView> m_fixRunView;
    std::unique_ptr<TQueueList> m_queue;
    TQueueDrop* m_queueDrop = nullptr;
    std::unique_ptr<TFixRun> m_fixRun;
    std::unique_ptr<TCheckColumn> m_checkColumn;
    std::unique_ptr<TCheckRun> m_checkRun;
    QShortcut* m_checkEscape = nullptr;
    std::unique_ptr<TRepairRun> m_repairRun;
    bool m_shown = false;
    // A close asked for during a run, carried out once the run has returned.
    bool m_closeAfterRun = false;
};
