#include "ui/gui/UnitAbout.h"

#include "platform/BytePaths.h"
#include "platform/ErrorReport.h"
#include "platform/Shell.h"
#include "ui/ThanksFile.h"
#include "ui/gui/OpenTarget.h"
#include "ui/gui/UnitThank.h"
#include "widgets/FaceIco.h"
#include "widgets/SimSunFont.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// A transparent label that sizes itself to its text; texts from the profile or a language file
// are shown as they stand, never as rich text.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, int pixels, bool bold,
                  const QColor& colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    QFont font = SimSunFont(pixels);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setGeometry(left, top, 75, 25);
    return button;
}

void SetText(QLabel* label, const std::string& text) {
    label->setText(TextOfBytes(text));
    label->adjustSize();
}

// The title's largest pixel size, up to 48, at which it ends 8 pixels inside the box.
int TitlePixels(const QLabel& title, int boxWidth) {
    QFont font = title.font();
    int pixels = 48;
    for (; pixels > 12; --pixels) {
        font.setPixelSize(pixels);
        if (title.x() + QFontMetrics(font).horizontalAdvance(title.text()) <= boxWidth - 8) {
            break;
        }
    }
    return pixels;
}

} // namespace

TAboutForm::TAboutForm(Platform& platform, std::string programFolder, const TMessageList& messages,
                       QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)),
      m_messages(messages) {
    setObjectName("AboutForm");
    setFont(SimSunFont(12));
    setFixedSize(594, 377);
    // A fixed dialog border: a close box, no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setGeometry(8, 8, 225, 361);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setProperty("picture", true);
    Image1->move(9, 9);
    Image1->setPixmap(QPixmap(TextOfBytes(ProgramFolder + "About.png")));
    Image1->resize(Image1->pixmap().isNull() ? QSize(223, 358) : Image1->pixmap().size());
    Image1->installEventFilter(this);

    Company = MakeLabel(this, "Company", 248, 11, 19, true, Qt::black);
    Company->installEventFilter(this);
    // Stacked white, grey, black, the black one on top: an embossed title.
    ProductName1 = MakeLabel(this, "ProductName1", 246, 36, 48, true, Qt::white);
    ProductName3 = MakeLabel(this, "ProductName3", 248, 35, 48, true, Qt::gray);
    ProductName2 = MakeLabel(this, "ProductName2", 248, 34, 48, true, Qt::black);
    VersionSM = MakeLabel(this, "VersionSM", 248, 84, 13, true, Qt::black);
    Version = MakeLabel(this, "Version", 248, 107, 13, false, Qt::black);
    CopyrightYeah = MakeLabel(this, "CopyrightYeah", 248, 128, 13, false, Qt::black);
    Copyright = MakeLabel(this, "Copyright", 248, 150, 13, false, Qt::black);
    URL = MakeLabel(this, "URL", 248, 168, 11, false, Qt::blue);
    QFont underlined = URL->font();
    underlined.setUnderline(true);
    URL->setFont(underlined);
    URL->setCursor(Qt::PointingHandCursor);
    URL->installEventFilter(this);
    EMAIL = MakeLabel(this, "EMAIL", 245, 193, 11, false, Qt::blue);
    EMAIL->setCursor(Qt::PointingHandCursor);
    EMAIL->installEventFilter(this);
    Label1 = MakeLabel(this, "Label1", 249, 211, 12, false, Qt::blue);

    Bevel2 = new QFrame(this);
    Bevel2->setObjectName("Bevel2");
    Bevel2->setGeometry(248, 232, 241, 2);
    Bevel2->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    FaceIco = CreateFaceIco(this, 248, 328);

    ThankButton = MakeButton(this, "ThankButton", "感谢", 296, 336);
    connect(ThankButton, &QPushButton::clicked, this,
            [this] { RunCommand(&TAboutForm::ThankButtonClick); });
    Button1 = MakeButton(this, "Button1", "确定", 464, 336);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this,
            [this] { RunCommand(&TAboutForm::Button1Click); });

    // Over the picture, made after it.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(16, 16, 209, 337);
    // Its own font, as the thanks window's text box: a skin change would drop an inherited one.
    Memo1->setFont(font());
    Memo1->setPlainText("Date:06-09-2003");
    Memo1->hide();
}

void TAboutForm::ShowProfile(const TEditionProfile& profile) {
    SetText(Company, profile.BrandName);
    for (QLabel* title : {ProductName1, ProductName3, ProductName2}) {
        title->setText(TextOfBytes(profile.ProductTitle));
    }
    // A long title is made smaller rather than cut off at the box's edge.
    const int pixels = TitlePixels(*ProductName1, width());
    for (QLabel* title : {ProductName1, ProductName3, ProductName2}) {
        QFont font = title->font();
        font.setPixelSize(pixels);
        title->setFont(font);
        title->adjustSize();
    }
    SetText(VersionSM, profile.EditionLabel);
    SetText(Version, profile.VersionLine);
    SetText(CopyrightYeah, profile.CopyrightLine);
    SetText(Copyright, profile.CompanyName);
    SetText(URL, profile.HomePage);
    SetText(EMAIL, profile.SupportMail);
}

void TAboutForm::SetThanks(std::string thanksFile, TThankForm* thankForm) {
    m_thanksFile = std::move(thanksFile);
    m_thankForm = thankForm;
    ThankButton->setVisible(ThanksFileExists(m_thanksFile));
}

void TAboutForm::RunCommand(void (TAboutForm::*handler)()) {
    RunGuarded(m_platform.errors, [this, handler] { (this->*handler)(); });
}

// The links open what the labels show now, also a text a language file put there.
void TAboutForm::URLClick() {
    OpenTarget(m_platform.shell, m_platform.dialogs, this, m_messages, BytesOfText(URL->text()));
}

void TAboutForm::EMAILClick() {
    OpenTarget(m_platform.shell, m_platform.dialogs, this, m_messages,
               "mailto:" + BytesOfText(EMAIL->text()));
}

void TAboutForm::Button1Click() {
    close();
}

void TAboutForm::ThankButtonClick() {
    ShowThanks();
}

void TAboutForm::ShowThanks() {
    if (m_thankForm == nullptr) {
        return;
    }
    m_thankForm->Memo1->clear();
    QStringList lines;
    for (const std::string& line : ReadThanksLines(m_thanksFile)) {
        lines << TextOfBytes(line);
    }
    // One text for all lines: appending line by line would lose a leading empty line.
    m_thankForm->Memo1->setPlainText(lines.join('\n'));
    m_thankForm->exec();
}

void TAboutForm::CompanyTopClick() {
    m_gesture.CompanyClick();
}

void TAboutForm::Image1MouseDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    m_gesture.MouseDown(point, modifiers);
}

void TAboutForm::Image1MouseUp(QPoint point, Qt::KeyboardModifiers modifiers) {
    if (m_gesture.MouseUp(point, modifiers)) {
        Memo1->show();
    }
}

void TAboutForm::showEvent(QShowEvent* event) {
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse == nullptr) {
        return QDialog::eventFilter(watched, event);
    }
    const QPoint point = mouse->position().toPoint();
    if (watched == Image1) {
        // Any button; the release comes to the picture wherever the pointer is by then.
        if (event->type() == QEvent::MouseButtonPress) {
            Image1MouseDown(point, mouse->modifiers());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            Image1MouseUp(point, mouse->modifiers());
        }
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
               static_cast<QWidget*>(watched)->rect().contains(point)) {
        // A click: the left button let go over the label it went down on.
        if (watched == Company) {
            RunCommand(&TAboutForm::CompanyTopClick);
        } else if (watched == URL) {
            RunCommand(&TAboutForm::URLClick);
        } else if (watched == EMAIL) {
            RunCommand(&TAboutForm::EMAILClick);
        }
    }
    return QDialog::eventFilter(watched, event);
}
