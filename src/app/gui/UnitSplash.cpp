#include "app/gui/UnitSplash.h"

#include "platform/AppError.h"
#include "platform/gui/Jpeg.h"
#include "platform/gui/WindowTag.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Long enough for a window manager to map the window, short enough not to hold up the start.
constexpr int ExposeTimeoutMs = 500;

} // namespace

TFormSplash::TFormSplash(Platform& platform, std::string programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_platform(platform),
      ProgramFolder(std::move(programFolder)) {
    setObjectName("FormSplash");
    setWindowTitle("形式溅");
    SetWindowTag(*this, SplashTag);
    resize(403, 203);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->move(0, 0);
}

bool TFormSplash::LoadSplashPicture(const std::string& shortName) {
    QImage picture;
    try {
        picture = m_platform.jpeg.Decode(ProgramFolder + "Image/" + shortName + ".jpg");
    } catch (const AppError&) {
        return false;
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->resize(picture.size());
    resize(picture.size());
    return true;
}

// The steps after this one process no messages until the splash wait: the window must be on
// screen and painted now. A window manager maps it asynchronously, so wait (briefly) for that.
void TFormSplash::ShowSplash() {
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    QTimer giveUp;
    giveUp.setSingleShot(true);
    giveUp.start(ExposeTimeoutMs);
    while (!windowHandle()->isExposed() && giveUp.isActive()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    Image1->repaint();
}
