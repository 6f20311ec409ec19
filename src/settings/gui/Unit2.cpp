#include "settings/gui/Unit2.h"

TForm2::TForm2(Platform& platform, std::string programFolder, QWidget* parent)
    : QDialog(parent), m_platform(platform), ProgramFolder(std::move(programFolder)) {
    setObjectName("Form2");
}
