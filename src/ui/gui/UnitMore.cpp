/*
 * Builds the more-software window: one tab per entry of a list file, each tab a text browser that
 * shows an HTML file from the More folder. CreateWebMorePage reads the list and calls AddPage for
 * each entry. AddPage routes the browser's link clicks to OpenLink, which resolves each link
 * against the page's own source and passes it to OpenTarget inside RunGuarded. showEvent centres
 * the fixed-size dialog on its screen before every showing.
 */
#include "ui/gui/UnitMore.h"

#include "platform/BytePaths.h"
#include "platform/ErrorReport.h"
#include "platform/Shell.h"
#include "platform/WholeFile.h"
#include "ui/MoreSoftwareList.h"
#include "ui/gui/OpenTarget.h"
#include "widgets/FaceIco.h"
#include "widgets/SimSunFont.h"

#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A page of the window is a short HTML text; a bigger file is taken for something else.
constexpr std::int64_t MaxPageSize = 4 * 1024 * 1024;

} // namespace

TMoreForm::TMoreForm(Platform& platform, std::string programFolder, const TMessageList& messages,
                     QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)),
      m_messages(messages) {
    setObjectName("MoreForm");
    setWindowTitle("更多软件");
    setFont(SimSunFont(12));
    setFixedSize(657, 446);
    // A fixed dialog border: a close box, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(8, 8, 641, 385);

    Close2 = new QPushButton("关闭", this);
    Close2->setObjectName("Close2");
    Close2->setGeometry(560, 408, 75, 25);
    Close2->setDefault(true);
    connect(Close2, &QPushButton::clicked, this, &TMoreForm::Close2Click);

    FaceIco = CreateFaceIco(this, 16, 400);
}

void TMoreForm::CreateWebMorePage(const std::string& shortName) {
    for (const TMorePage& page :
         ReadMoreSoftwareList(MoreSoftwareListName(ProgramFolder, shortName))) {
        AddPage(page.File, page.Name);
    }
}

void TMoreForm::AddPage(const std::string& file, const std::string& title) {
    auto* sheet = new QWidget(PageControl1);
    PageControl1->addTab(sheet, TextOfBytes(title));
    // The browser keeps 10 pixels from every edge of its sheet.
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* browser = new QTextBrowser(sheet);
    layout->addWidget(browser);
    // With open-links off, the browser never follows a link itself, so every click reaches the
    // anchorClicked handler below.
    browser->setOpenLinks(false);
    connect(browser, &QTextBrowser::anchorClicked, this, [this, browser](const QUrl& link) {
        // A link to a place in the same page only scrolls the page.
        if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
            browser->scrollToAnchor(link.fragment());
        } else {
            OpenLink(browser->source(), link);
        }
    });

    const std::string path = ProgramFolder + "More/" + file;
    // The page is read first, capped at MaxPageSize, only to find out whether it can be loaded; on
    // error the tab shows the filled-in message and the reason as plain text, and no source is
    // set.
    if (const WholeFile page = ReadWholeFile(path, MaxPageSize); page.Error) {
        browser->setPlainText(TextOfBytes(FillIn(m_messages, MsgMorePageMissing, {file})) + "\n\n" +
                              TextOfBytes(page.Error->Reason()));
        return;
    }
    // The page is loaded through a file URL so that its relative links resolve against its own
    // folder; OpenLink resolves clicks against this same source.
    browser->setSource(QUrl::fromLocalFile(TextOfBytes(path)));
}

void TMoreForm::OpenLink(const QUrl& page, const QUrl& link) {
    // Both the resolving and the opening run inside RunGuarded with the platform's errors object.
    RunGuarded(m_platform.errors, [&] {
        const QUrl target = page.resolved(link);
        OpenTarget(m_platform.shell, m_platform.dialogs, this, m_messages,
                   target.isLocalFile() ? BytesOfText(target.toLocalFile())
                                        : target.toString(QUrl::FullyEncoded).toStdString());
    });
}

void TMoreForm::Close2Click() {
    close();
}

void TMoreForm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = this->screen()) {
        // Moves the window so that its centre lands on the centre of the screen's available area;
        // this is skipped while the window has no screen.
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
