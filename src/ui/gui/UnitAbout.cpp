#include "ui/gui/UnitAbout.h"

#include <QLabel>

TAboutForm::TAboutForm(Platform& platform, std::string programFolder, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)) {
    setObjectName("AboutForm");
    FaceIco = new QLabel(this);
    FaceIco->setObjectName("FaceIco");
    FaceIco->setGeometry(8, 8, 33, 33);
    FaceIco->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
