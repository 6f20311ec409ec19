/*
 * Builds the Preferences dialog from three media pages and the output page, and runs it. Execute
 * loads the output options into the output page, shows the run notice when asked, runs the dialog
 * modally and copies the options back only when OK has set Accepted. Each showing the program
 * starts loads the media choices from the option file and opens on the video tab. Each close
 * through done() writes those choices back, whichever button closed it. The numbered radio-button
 * slots only forward to the matching page's click handlers.
 */
#include "settings/gui/Unit2.h"

#include "platform/BytePaths.h"
#include "widgets/FaceIco.h"
#include "widgets/SimSunFont.h"

#include "platform/ErrorReport.h"
#include "platform/gui/Dialogs.h"
#include "settings/IniFiles32.h"
#include "settings/OptionFile.h"
#include "settings/ValidateOutputDirectory.h"
#include "settings/gui/ColorSwatch.h"
#include "settings/gui/MediaPage.h"
#include "settings/gui/OutputPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>

TForm2::TForm2(Platform& platform, std::string programFolder, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)) {
    setObjectName("Form2");
    setWindowTitle("偏爱");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(SimSunFont(12));
    // Fixed size because every control is placed by pixel coordinates: the tab widget ends at y
    // 264 and the bottom row starts at 268.
    setFixedSize(394, 308);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(8, 8, 378, 256);
    // Tab order is video, music, picture, output, while the member numbers run 1, 3, 4, 2. Code
    // that needs a page's position, such as HidePicturePage, asks indexOf rather than assuming
    // one.
    TabSheet1 = new TMediaPage({"TabSheet1", "GroupBox1", "Panel1", "Video",
                                "当它在视频的文件中找到错误时.", "移除", VideoPreferenceKeys},
                               PageControl1);
    TabSheet3 = new TMediaPage({"TabSheet3", "GroupBox2", "Panel2", "Music",
                                "当它在音乐的文件中找到错误时.", "移除", MusicPreferenceKeys},
                               PageControl1);
    TabSheet4 = new TMediaPage({"TabSheet4", "GroupBox3", "Panel3", "Image",
                                "当它在图片的文件中找到错误时.", "删除", ImagePreferenceKeys},
                               PageControl1);
    TabSheet2 = new TOutputPage(PageControl1);
    PageControl1->addTab(TabSheet1, "视频");
    PageControl1->addTab(TabSheet3, "音乐");
    PageControl1->addTab(TabSheet4, "图片");
    PageControl1->addTab(TabSheet2, "输出");

    FaceIco = CreateFaceIco(this, 8, 268);
    Button2 = new QPushButton("确定", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(226, 272, 75, 25);
    // Default button: Enter in the dialog runs Button2Click, which validates the folder before
    // accepting.
    Button2->setDefault(true);
    Button3 = new QPushButton("取消", this);
    Button3->setObjectName("Button3");
    Button3->setGeometry(311, 272, 75, 25);
    setTabOrder(Button2, Button3);
    // Beside the buttons, so it shows on every page: the media pages' choices count too.
    RunNotice = new QLabel(QString::fromUtf8("修复正在进行：更改从下一个文件开始生效。"), this);
    RunNotice->setObjectName("RunNotice");
    RunNotice->setGeometry(46, 268, 174, 34);
    RunNotice->setWordWrap(true);
    // Hidden at construction; Execute sets its visibility again on every showing from runActive.
    RunNotice->hide();

    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    // Only the video and picture pages get a colour handler. Both handlers dereference the page's
    // swatch, so a page wired here must be built with a fill colour.
    connect(TabSheet1->ColorButton(), &QPushButton::clicked, this, &TForm2::VideoButtonClick);
    connect(TabSheet4->ColorButton(), &QPushButton::clicked, this, &TForm2::ImageButtonClick);
    connect(TabSheet2->DirectoryBrowse(), &QPushButton::clicked, this,
            &TForm2::DirectoryBrowseClick);
    // Each array lists the slots in button order 1 to 5, which ConnectMediaPage relies on.
    ConnectMediaPage(TabSheet1, {&TForm2::Video1Click, &TForm2::Video2Click, &TForm2::Video3Click,
                                 &TForm2::Video4Click, &TForm2::Video5Click});
    ConnectMediaPage(TabSheet3, {&TForm2::Music1Click, &TForm2::Music2Click, &TForm2::Music3Click,
                                 &TForm2::Music4Click, &TForm2::Music5Click});
    ConnectMediaPage(TabSheet4, {&TForm2::Image1Click, &TForm2::Image2Click, &TForm2::Image3Click,
                                 &TForm2::Image4Click, &TForm2::Image5Click});
}

void TForm2::ConnectMediaPage(TMediaPage* page, const std::array<ClickHandler, 5>& handlers) {
    // Slot i-1 goes to button i. clicked, unlike toggled, fires on a user click but not on a
    // setChecked from Load.
    for (int number = 1; number <= 5; ++number) {
        connect(page->Button(number), &QRadioButton::clicked, this, handlers[number - 1]);
    }
}

void TForm2::Execute(TOutputOptions& options, bool runActive) {
    TransferIn(options);
    RunNotice->setVisible(runActive);
    // Cleared before exec so that an Accepted left over from an earlier OK cannot pass this
    // showing's options back after a Cancel.
    Accepted = false;
    exec();
    if (Accepted) {
        // On Cancel, Esc or the close box the caller's options stay as they were, although done()
        // has already saved the media choices.
        TransferOut(options);
    }
}

void TForm2::TransferIn(const TOutputOptions& options) {
    TabSheet2->TransferIn(options);
}

void TForm2::TransferOut(TOutputOptions& options) const {
    TabSheet2->TransferOut(options);
}

void TForm2::HidePicturePage() {
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet4), false);
}

void TForm2::LoadMediaPreferences() {
    // Opens the option file from the program folder once and reads each page's keys from that one
    // store, in the order video, music, picture.
    const TIniFile32 ini(OptionFileToRead(ProgramFolder));
    for (TMediaPage* page : {TabSheet1, TabSheet3, TabSheet4}) {
        page->Load(ReadMediaPage(ini, page->Keys()));
    }
}

void TForm2::SaveMediaPreferences() {
    // One writable store serves all three pages; each page writes its own keys from its current
    // controls.
    TIniFile32 ini(OptionFileToWrite(ProgramFolder));
    for (TMediaPage* page : {TabSheet1, TabSheet3, TabSheet4}) {
        WriteMediaPage(ini, page->Keys(), page->Values());
    }
}

bool TForm2::ValidateOutputDirectory() {
    const std::string folder = TabSheet2->OutputDirectory();
    // The global function of the same name does the check; this member only adds the message. The
    // message shows the path through TextOfBytes, so bytes that are not UTF-8 appear as
    // replacement marks.
    if (::ValidateOutputDirectory(folder)) {
        return true;
    }
    m_platform.dialogs.ShowMessage(this, "Cannot create temp directory " + TextOfBytes(folder));
    return false;
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window restored by the system is not a new showing.
    if (!event->spontaneous()) {
        // Loading on each program-made showing means every showing starts from what the option
        // file holds at that moment.
        CentreOnMainWindow();
        FormShow();
    }
}

// Qt's own placement guesses the frame, 40 pixels high when it cannot tell. The frame is this
// window's own once the window manager has drawn one around it, else the main window's, which
// the same window manager has framed the same way.
void TForm2::CentreOnMainWindow() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner == nullptr) {
        return;
    }
    // Each margin is the distance between the outer frame and the client area on that side. A
    // window that is not framed yet gives all zeros, which isNull detects.
    const auto margins = [](const QWidget* window) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    };
    const QMargins own = margins(this);
    const QMargins frame = own.isNull() ? margins(owner) : own;
    // Example: a 394 by 308 dialog with margins 1, 30, 1, 1 is 396 by 339 outside. With the main
    // window's frame at (100, 100) and 800 by 600, the centre is (499, 399), and the move goes to
    // (499-197, 399-169) = (302, 230). That puts the dialog's outer centre on the same point.
    const QSize outerSize = size().grownBy(frame);
    // move() places the frame's top-left corner.
    move(owner->frameGeometry().center() -
         QPoint((outerSize.width() - 1) / 2, (outerSize.height() - 1) / 2));
}

void TForm2::done(int result) {
    // Saves only when the dialog is on screen, so a done() on a hidden dialog writes nothing; the
    // save runs before QDialog::done hides the window.
    if (isVisible()) {
        FormClose();
    }
    QDialog::done(result);
}

void TForm2::FormShow() {
    // Like the save in FormClose, a failed load goes to the error reporter and the dialog still
    // shows, with the pages holding their earlier values.
    RunGuarded(m_platform.errors, [this] { LoadMediaPreferences(); });
    // Each showing opens on the video tab, whichever tab was open when the dialog last closed.
    PageControl1->setCurrentWidget(TabSheet1);
}

// A failed save is reported and the dialog closes all the same: the choices stay on the
// controls and are written at the next close.
void TForm2::FormClose() {
    RunGuarded(m_platform.errors, [this] { SaveMediaPreferences(); });
}

void TForm2::Button2Click() {
    // A folder that fails validation leaves the dialog open with Accepted false, after the
    // message.
    if (ValidateOutputDirectory()) {
        Accepted = true;
        accept();
    }
}

void TForm2::Button3Click() {
    // reject() ends in done(), so Cancel also saves the media choices.
    reject();
}

void TForm2::ChooseColor(TColorSwatch& swatch) {
    const auto chosen = m_platform.dialogs.ChooseColor(this, swatch.DisplayColor());
    // An empty result means the colour dialog was cancelled and the swatch keeps its colour. A
    // chosen colour goes through TColorSwatch::ValueOf before SetColor.
    if (chosen) {
        swatch.SetColor(TColorSwatch::ValueOf(*chosen));
    }
}

void TForm2::VideoButtonClick() {
    ChooseColor(*TabSheet1->Swatch());
}

void TForm2::ImageButtonClick() {
    ChooseColor(*TabSheet4->Swatch());
}

void TForm2::DirectoryBrowseClick() {
    const auto chosen = m_platform.dialogs.BrowseFolder(this, "Set output directory",
                                                        TabSheet2->EditOutputDirectory()->text());
    if (chosen) {
        // SetOutputDirectory replaces both the field text and the stored bytes, so
        // OutputDirectory() returns the chosen path unchanged.
        TabSheet2->SetOutputDirectory(*chosen);
    }
}

// These fifteen slots map button numbers to page handlers: 1 automatic, 2 general, 3 repair, and
// both 4 and 5 to OtherActionClick.
void TForm2::Video1Click() {
    TabSheet1->AutomaticClick();
}
void TForm2::Video2Click() {
    TabSheet1->GeneralClick();
}
void TForm2::Video3Click() {
    TabSheet1->RepairClick();
}
void TForm2::Video4Click() {
    TabSheet1->OtherActionClick();
}
void TForm2::Video5Click() {
    TabSheet1->OtherActionClick();
}
// The music page has no colour button, yet its five radio slots mirror the other pages'.
void TForm2::Music1Click() {
    TabSheet3->AutomaticClick();
}
void TForm2::Music2Click() {
    TabSheet3->GeneralClick();
}
void TForm2::Music3Click() {
    TabSheet3->RepairClick();
}
void TForm2::Music4Click() {
    TabSheet3->OtherActionClick();
}
void TForm2::Music5Click() {
    TabSheet3->OtherActionClick();
}
void TForm2::Image1Click() {
    TabSheet4->AutomaticClick();
}
void TForm2::Image2Click() {
    TabSheet4->GeneralClick();
}
void TForm2::Image3Click() {
    TabSheet4->RepairClick();
}
void TForm2::Image4Click() {
    TabSheet4->OtherActionClick();
}
void TForm2::Image5Click() {
    TabSheet4->OtherActionClick();
}
