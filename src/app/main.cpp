#include "app/gui/Unit1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Velmora");
    QApplication::setApplicationName("Velmora");
    TMainForm MainForm;
    MainForm.show();
    return QApplication::exec();
}
