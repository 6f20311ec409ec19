/*
 * Builds the Qt application and the real platform, roots the program at the executable's folder
 * (local 8-bit bytes plus a slash), and returns its run's result.
 */
#include "app/gui/Program.h"
#include "platform/ProcessSignals.h"
#include "platform/gui/RealPlatform.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velmora");
    IgnoreFileSizeSignal();
    RealPlatform platform;
    TProgram program(platform.Services(),
                     QCoreApplication::applicationDirPath().toLocal8Bit().toStdString() + "/");
    return program.Run();
}
