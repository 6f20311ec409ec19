#include "app/gui/Unit1.h"

#include "app/MainFormLayout.h"
#include "app/RunFailuresText.h"
#include "app/WindowPlace.h"
#include "app/gui/LanguageSwitch.h"
#include "app/gui/SkinSwitch.h"
#include "app/gui/UnitSplash.h"
#include "check/gui/CheckColumn.h"
#include "check/gui/CheckRun.h"
#include "platform/AppError.h"
#include "platform/ErrorReport.h"
#include "platform/Random.h"
#include "platform/Shell.h"
#include "platform/SkinEngine.h"
#include "platform/gui/Dialogs.h"
#include "queue/gui/ActivityPanel.h"
#include "queue/gui/QueueDrop.h"
#include "queue/gui/RunEndLine.h"
#include "repair/gui/RepairRun.h"
#include "settings/OutputOptionsStore.h"
#include "settings/WindowMemory.h"
#include "settings/gui/Unit2.h"
#include "ui/gui/OpenTarget.h"
#include "ui/gui/UnitAbout.h"
#include "ui/gui/UnitMore.h"
#include "ui/gui/UnitThank.h"
#include "widgets/FaceIco.h"
#include "widgets/ReadableColours.h"
#include "widgets/SimSunFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>
#include <numeric>

namespace {

QTimer* MakeTimer(QObject* owner, const char* name, int interval) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
}

} // namespace

TMainForm::TMainForm(Platform& platform, std::string programFolder, QWidget* parent)
    : QMainWindow(parent), m_platform(platform), IcoList(programFolder + "IcoList/", 11),
      BigIcoList(programFolder + "BigIcoList/", 10), ResultIco(programFolder + "ResultIco/", 3),
      suiSkinEngine1(platform.skins) {
    m_state.ProgramFolder = std::move(programFolder);
    setObjectName("MainForm");
    setWindowTitle("菜单");
    setFont(SimSunFont(12));
    resize(572, 472);
    setMinimumSize(528, 397);

    CreateControls();
    CreateMainMenu();
    CreateToolBar();
    // Centred on the window, the panel may reach up over the tool bar; it must stay on top.
    Panel1->raise();
    // The company label's colours are the skin's, or its own under none.
    m_skins = std::make_unique<TSkinSwitch>(
        suiSkinEngine1, m_state, *SkinTimer, [this] { ArrangeControls(); },
        [this] { SetLabel2Style(Label2->property("hover").toBool()); });
    m_languages = std::make_unique<TLanguageSwitch>(m_state, *this, m_windows);
    SetUpSkinEngine();
    m_fixRunView = std::make_unique<TFixRunView>(m_platform.jpeg, m_platform.random, m_platform.bus,
                                                 m_state.MessageList, m_state.ProgramFolder,
                                                 *Panel1, Image, *Timer2);
    m_queue = std::make_unique<TQueueList>(*Lv, m_state.FileQueue, m_platform.dialogs,
                                           m_state.MessageList, IcoList, ResultIco, this);
    m_queueDrop =
        new TQueueDrop(*this, *m_queue, m_state.MessageList,
                       [this](const std::string& text) { RunEndLine->Show(text, std::string()); });
    // The sound is found beside the program: the add dialog may move the current directory.
    m_fixRun = std::make_unique<TFixRun>(*m_queue, *m_fixRunView, m_state.OutputOptions,
                                         m_state.FixRun, m_platform.shell, m_platform.sound,
                                         m_state.ProgramFolder + "OK.wav");
    CreateCheck();
    CreateRepair();
    CreateRowMenu();
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);

    // Its columns come with the queue's model.
    Lv = new QTreeView(client);
    Lv->setObjectName("Lv");
    Lv->setGeometry(8, 64, 545, 233);
    Lv->setRootIsDecorated(false);
    Lv->setUniformRowHeights(true);
    Lv->setAllColumnsShowFocus(true);
    Lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The queue list sorts at a header click, unless a run is using the rows.
    Lv->setSortingEnabled(false);
    Lv->header()->setStretchLastSection(false);
    Lv->setIconSize(QSize(16, 16));
    // Its own font: a skin change re-polishes the list, which would fall back to the
    // application's font instead of the window's.
    Lv->setFont(font());

    FaceIco = CreateFaceIco(client, 8, 304);

    Label2 = new QLabel(client);
    Label2->setObjectName("Label2");
    Label2->setGeometry(56, 312, 48, 20);
    Label2->setFont(SimSunFont(17));
    // The company name comes from outside the program: its text is never markup.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setMouseTracking(true);
    Label2->installEventFilter(this);

    RunEndLine = new TRunEndLine([this](const std::string& folder) { ShellOpen(folder); }, client);

    // Made after the list, so that it lies over it.
    Panel1 = new TActivityPanel(m_state.ProgramFolder, client);
    connect(Panel1, &TActivityPanel::StopClicked, this,
            [this] { RunCommand(&TMainForm::StopButtonClick); });

    for (std::size_t i = 0; i < Image.size(); ++i) {
        Image[i] = new QLabel(client);
        Image[i]->setObjectName(QString("Image%1").arg(i + 1));
        Image[i]->setProperty("picture", true);
        Image[i]->setGeometry(0, 0, 105, 105);
        Image[i]->hide();
    }

    Timer2 = MakeTimer(this, "Timer2", 10);
    connect(Timer2, &QTimer::timeout, this, [this] { RunCommand(&TMainForm::Timer2Timer); });
    SkinTimer = MakeTimer(this, "SkinTimer", 100);
    connect(SkinTimer, &QTimer::timeout, this, [this] { RunCommand(&TMainForm::SkinTimerTimer); });
    TimerSplash = MakeTimer(this, "TimerSplash", 1000);
    // A coarse timer may end the splash up to 5 % late.
    TimerSplash->setTimerType(Qt::PreciseTimer);
    connect(TimerSplash, &QTimer::timeout, this,
            [this] { RunCommand(&TMainForm::TimerSplashTimer); });
    // A skin's menu and tool bar heights change the client area without resizing the window.
    client->installEventFilter(this);
}

void TMainForm::ShellOpen(const std::string& target) {
    OpenTarget(m_platform.shell, m_platform.dialogs, this, m_state.MessageList, target);
}

void TMainForm::RunCommand(void (TMainForm::*handler)()) {
    RunGuarded(m_platform.errors, [this, handler] { (this->*handler)(); });
    if (m_closeAfterRun && !m_fixRun->Active()) {
        m_closeAfterRun = false;
        close();
    }
}

void TMainForm::RunStep(void (TMainForm::*step)()) {
    RunGuarded(m_platform.errors, [this, step] { (this->*step)(); });
}

// The create sequence stops at its first failure; the window is shown all the same.
void TMainForm::FormCreate() {
    RunGuarded(m_platform.errors, [this] {
        m_state.EditionIndex = GetEditionIndex();
        ApplyEditionProfile();
        const TEditionProfile& profile = m_state.EditionProfile;
        setWindowTitle(QString::fromLocal8Bit(profile.BrandName + " " + profile.ProductTitle));
        SetLabel2Idle();
        m_state.SkinName = LoadSkinName();
        ApplySkin();
        WriteProgramMarker();
        LoadFaceImages();
    });
}

void TMainForm::FormShow() {
    RunStep(&TMainForm::SetSplashInterval);
    RunStep(&TMainForm::ShowSplash);
    RunStep(&TMainForm::StartSplashTimer);
    RunStep(&TMainForm::SkinAllForms);
    RunStep(&TMainForm::PopulateWindows);
    RunStep(&TMainForm::WaitForSplash);
    RunStep(&TMainForm::LoadOutputOptions);
    RunStep(&TMainForm::ShowCompanyName);
}

void TMainForm::SetSplashInterval() {
    if (m_state.IsFirstRun) {
        TimerSplash->setInterval(4000);
    }
}

void TMainForm::StartSplashTimer() {
    TimerSplash->start();
}

void TMainForm::PopulateWindows() {
    RunStep(&TMainForm::SetAboutCaption);
    RunStep(&TMainForm::HideHelpWithoutFile);
    RunStep(&TMainForm::FillAboutTexts);
    RunStep(&TMainForm::LoadFaceIcons);
    RunStep(&TMainForm::ShowThankButton);
    RunStep(&TMainForm::CreateWebMorePage);
    RunStep(&TMainForm::CreateMessageList);
    if (m_state.EditionIndex == 3) {
        RunStep(&TMainForm::ApplyProfile3);
    }
    RunStep(&TMainForm::SetUpLanguageMenu);
}

void TMainForm::WaitForSplash() {
    while (TimerSplash->isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void TMainForm::LoadOutputOptions() {
    ::LoadOutputOptions(m_state.ProgramFolder, m_state.OutputOptions);
}

void TMainForm::ShowCompanyName() {
    SetLabel2Idle();
    Label2->setText(QString::fromLocal8Bit(m_state.EditionProfile.CompanyName));
    Label2->adjustSize();
    PlaceRunEndLine();
}

void TMainForm::SetAboutCaption() {
    if (m_windows.AboutForm) {
        m_windows.AboutForm->setWindowTitle(
            QString::fromLocal8Bit(m_state.EditionProfile.AboutCaption));
    }
}

void TMainForm::HideHelpWithoutFile() {
    if (m_state.EditionProfile.HelpFile.empty()) {
        MenuContent->setVisible(false);
        ToolContent->setVisible(false);
    }
}

// Each window draws its own icon, so two windows may show the same one.
void TMainForm::LoadFaceIcons() {
    m_platform.random.Randomize();
    const QWidget* windows[] = {m_windows.AboutForm, m_windows.MoreForm, m_windows.ThankForm, this,
                                m_windows.Form2};
    for (const QWidget* window : windows) {
        const int n = m_platform.random.Next(35);
        if (QLabel* picture = window ? window->findChild<QLabel*>("FaceIco") : nullptr) {
            LoadFaceIcon(*picture,
                         m_state.ProgramFolder + "SystemIco/" + std::to_string(n) + ".ico");
        }
    }
}

void TMainForm::FormClose() {
    RunStep(&TMainForm::SaveOutputOptions);
    RunStep(&TMainForm::SaveSkinName);
    RunStep(&TMainForm::SaveWindowMemory);
}

void TMainForm::SaveOutputOptions() {
    ::SaveOutputOptions(m_state.ProgramFolder, m_state.OutputOptions);
}

// Where the window was when it last closed, fitted into the screen its title bar is on, unless
// that place is on no screen now (one since unplugged): then it stays centred.
void TMainForm::RestoreWindowMemory() {
    const TWindowMemory memory = LoadWindowMemory(m_state.ProgramFolder);
    m_platform.dialogs.SetFilesFolder(memory.AddFolder);
    if (memory.Width == 0) {
        return;
    }
    const QRect place(memory.Left, memory.Top, memory.Width, memory.Height);
    // The top left corner, where the title bar is grabbed, must be on a screen.
    const QRect grip(place.topLeft(), QSize(std::min(place.width(), 100), 30));
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto screen = std::find_if(screens.begin(), screens.end(), [&](const QScreen* each) {
        return each->availableGeometry().intersects(grip);
    });
    if (screen == screens.end()) {
        return;
    }
    setGeometry(FitOnScreen(place, (*screen)->availableGeometry(), minimumSize()));
    if (memory.Maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TMainForm::SaveWindowMemory() {
    TWindowMemory memory;
    const QRect place = isMaximized() ? normalGeometry() : geometry();
    memory.Left = place.x();
    memory.Top = place.y();
    memory.Width = place.width();
    memory.Height = place.height();
    memory.Maximized = isMaximized();
    memory.AddFolder = m_platform.dialogs.FilesFolder();
    ::SaveWindowMemory(m_state.ProgramFolder, memory);
}

void TMainForm::FormResize() {
    ToolBar1->resize(centralWidget()->width(), ToolBar1->height());
    ArrangeControls();
}

// The outer size is the window's own, the size its minimum and first size apply to: the
// window manager's frame around it is not the program's to size.
void TMainForm::ArrangeControls() {
    const QWidget* client = centralWidget();
    const TMainFormLayout layout =
        ::ArrangeControls({m_state.SkinName, client->width(), client->height(), width(), height(),
                           Lv->x(), Lv->y(), Panel1->width(), Panel1->height()});
    Lv->resize(layout.LvWidth, layout.LvHeight);
    FaceIco->move(FaceIco->x(), layout.FaceIcoTop);
    Label2->move(Label2->x(), layout.Label2Top);
    Panel1->move(layout.Panel1Left, layout.Panel1Top);
    PlaceRunEndLine();
}

// Beside the company label, up to the list's right edge: no control of the window moves for it.
void TMainForm::PlaceRunEndLine() {
    const int left = Label2->x() + Label2->width() + 16;
    const int right = Lv->x() + Lv->width();
    RunEndLine->setGeometry(left, Label2->y(), std::max(0, right - left), Label2->height());
}

// The label's own style sheet gives its two styles under every skin. Its colours are the skin's
// (QLabel#Label2 and QLabel#Label2[hover="true"], readable on the skin's window); under no skin
// they are silver, made just dark enough to read on the window, and black.
void TMainForm::SetLabel2Idle() {
    SetLabel2Style(false);
}

void TMainForm::Label2MouseMove() {
    SetLabel2Style(true);
}

void TMainForm::SetLabel2Style(bool hover) {
    QString sheet = hover ? "QLabel { font-style: normal; font-weight: bold; "
                            "text-decoration: underline; "
                          : "QLabel { font-style: italic; font-weight: normal; "
                            "text-decoration: none; ";
    if (!suiSkinEngine1.Active()) {
        const QColor window = QApplication::palette().color(QPalette::Window);
        const QColor colour =
            hover ? QColor(Qt::black) : ReadableOn(QColor(0xC0, 0xC0, 0xC0), window);
        sheet += "color: " + colour.name() + "; ";
    }
    sheet += "}";
    // Every mouse move sets the hover style; only a change needs a new polish.
    if (Label2->styleSheet() != sheet) {
        Label2->setProperty("hover", hover);
        Label2->setStyleSheet(sheet);
    }
}

void TMainForm::Label2MouseLeave() {
    SetLabel2Idle();
}

void TMainForm::showEvent(QShowEvent* event) {
    if (!m_shown) {
        m_shown = true;
        if (const QScreen* screen = this->screen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
        RunStep(&TMainForm::RestoreWindowMemory);
        FormShow();
    }
    QMainWindow::showEvent(event);
}

// A close during a run ends the run at its next step; the window closes once it has returned.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (m_fixRun->Active()) {
        m_fixRun->StopForClose();
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) {
        ArrangeControls();
    }
    if (watched == Label2) {
        switch (event->type()) {
        case QEvent::MouseMove:
            RunCommand(&TMainForm::Label2MouseMove);
            break;
        case QEvent::Leave:
            RunCommand(&TMainForm::Label2MouseLeave);
            break;
        case QEvent::MouseButtonRelease:
            // A click is the left button let go over the label, not a drag that ends there.
            if (const auto* mouse = static_cast<QMouseEvent*>(event);
                mouse->button() == Qt::LeftButton &&
                Label2->rect().contains(mouse->position().toPoint())) {
                RunCommand(&TMainForm::Label2Click);
            }
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::AddFile1Click() {
    m_queue->AddFilesFromDialog();
}

// Refused while a run is going, which disables the item: no row may vanish under the run.
void TMainForm::Deletefile1Click() {
    if (!DeleteFile1->isEnabled()) {
        return;
    }
    m_queue->DeleteSelectedRows();
}

void TMainForm::Close1Click() {
    close();
}

void TMainForm::SelectAll1Click() {
    m_queue->SelectAll();
}

void TMainForm::InvertSelection1Click() {
    m_queue->InvertSelection();
}

void TMainForm::menuFixClick() {
    StartFixRun();
}

void TMainForm::ConverttoWave1Click() {
    StartFixRun();
}

void TMainForm::StartFixRun() {
    std::vector<int> rows(static_cast<std::size_t>(m_queue->RowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    RunFixOver(rows, false);
}

// Runs the rows that failed or were stopped in, and only those.
void TMainForm::menuRetryFailedClick() {
    if (m_fixRun->Active() || BackgroundActive()) {
        return;
    }
    const std::vector<int> rows = m_queue->RowsToRetry();
    if (rows.empty()) {
        RunEndLine->Show(m_state.MessageList[MsgRetryNothing], "");
        return;
    }
    RunFixOver(rows, true);
}

void TMainForm::RunFixOver(const std::vector<int>& rows, bool someRows) {
    if (m_fixRun->Active() || BackgroundActive()) {
        return;
    }
    DeleteFile1->setEnabled(false);
    struct EnableDelete {
        QAction* item;
        ~EnableDelete() { item->setEnabled(true); }
    } enableDelete{DeleteFile1};
    const int files = static_cast<int>(rows.size());
    if (files > 0) {
        RunEndLine->Clear();
    }
    try {
        if (someRows) {
            m_fixRun->StartFixRun(rows);
        } else {
            m_fixRun->StartFixRun();
        }
    } catch (const AppError& error) {
        m_fixRunView->RunWatch().Ended(files, error.what(), isActiveWindow());
        ShowRunEnd(rows, true);
        ShowRunSummary(true);
        throw;
    }
    const std::string line = ShowRunEnd(rows, false);
    // A run that went on past failures says so, with the line's account of them.
    const bool anyFailed = !RunFailuresText(m_fixRun->Reports(), m_state.MessageList).empty();
    m_fixRunView->RunWatch().Ended(files, anyFailed ? std::optional(line) : std::nullopt,
                                   isActiveWindow());
    ShowRunSummary(false);
}

void TMainForm::ToolHomepageClick() {
    Homepage1Click();
}

void TMainForm::ToolEmailClick() {
    EMail1Click();
}

void TMainForm::StopButtonClick() {
    m_state.FixRun.FixRunning = false;
}

void TMainForm::TimerSplashTimer() {
    TimerSplash->stop();
    if (m_windows.FormSplash) {
        m_windows.FormSplash->hide();
    }
}

void TMainForm::Timer2Timer() {
    m_fixRunView->Activity().ShowRandomDigits();
}

void TMainForm::LoadFaceImages() {
    m_fixRunView->Activity().LoadFaceImages();
}

void TMainForm::Preferences1Click() {
    if (m_windows.Form2) {
        m_windows.Form2->Execute(m_state.OutputOptions, m_fixRun->Active());
    }
}
