#include "BuildConfig.h"
#include "app/gui/Program.h"
#include "app/gui/Unit1.h"
#include "platform/BytePaths.h"
#include "platform/ProcessSignals.h"
#include "platform/gui/RealPlatform.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velmora");
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(AppId);
    IgnoreFileSizeSignal();
    RealPlatform platform;
    TProgram program(platform.Services(),
                     BytesOfText(QCoreApplication::applicationDirPath()) + "/");
    // Once the main window is up, a termination request closes it, which runs its close
    // sequence. Not before: a close in the middle of the show sequence would save the options
    // before they are loaded and leave the event loop with no window to end it.
    return program.Run([&app, &program] {
        RouteTerminationSignals(app, [&program] { program.Windows().MainForm->close(); });
    });
}
