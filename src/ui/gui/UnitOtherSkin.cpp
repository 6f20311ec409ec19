#include "ui/gui/UnitOtherSkin.h"

#include "widgets/FaceIco.h"

TFormOtherSkin::TFormOtherSkin(Platform& platform, std::string programFolder, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)) {
    setObjectName("FormOtherSkin");
    FaceIco = CreateFaceIco(this, 8, 8);
}
