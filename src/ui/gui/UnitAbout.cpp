#include "ui/gui/UnitAbout.h"

#include "app/gui/FaceIco.h"

TAboutForm::TAboutForm(Platform& platform, std::string programFolder, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)) {
    setObjectName("AboutForm");
    FaceIco = CreateFaceIco(this, 8, 8);
}
