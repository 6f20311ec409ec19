#include "app/gui/Unit1.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName("MainForm");
    resize(572, 472);
}
