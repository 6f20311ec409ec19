#include "app/gui/UnitSplash.h"

#include <QLabel>

TFormSplash::TFormSplash(Platform& platform, std::string programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_platform(platform),
      ProgramFolder(std::move(programFolder)) {
    setObjectName("FormSplash");
    setWindowTitle("形式溅");
    resize(403, 203);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->move(0, 0);
}
