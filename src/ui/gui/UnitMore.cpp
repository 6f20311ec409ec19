#include "ui/gui/UnitMore.h"

#include "app/gui/FaceIco.h"

TMoreForm::TMoreForm(Platform& platform, std::string programFolder, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)) {
    setObjectName("MoreForm");
    FaceIco = CreateFaceIco(this, 8, 8);
}
