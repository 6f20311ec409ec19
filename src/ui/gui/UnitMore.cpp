#include "ui/gui/UnitMore.h"

#include <QLabel>

TMoreForm::TMoreForm(Platform& platform, std::string programFolder, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)) {
    setObjectName("MoreForm");
    FaceIco = new QLabel(this);
    FaceIco->setObjectName("FaceIco");
    FaceIco->setGeometry(8, 8, 33, 33);
    FaceIco->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
