#include "ui/gui/UnitThank.h"

#include "app/gui/FaceIco.h"

TThankForm::TThankForm(Platform& platform, std::string programFolder, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)) {
    setObjectName("ThankForm");
    FaceIco = CreateFaceIco(this, 8, 8);
}
