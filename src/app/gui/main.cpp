#include "BuildConfig.h"
#include "app/LaunchArguments.h"
#include "app/gui/Program.h"
#include "app/gui/Unit1.h"
#include "platform/BytePaths.h"
#include "platform/ExecutableFolder.h"
#include "platform/InstanceChannel.h"
#include "platform/ProcessSignals.h"
#include "platform/gui/RealPlatform.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Taken as bytes before Qt sees them: a name that is not UTF-8 stays exactly as given.
    const TLaunchArguments launch = ParseLaunchArguments({argv + 1, argv + argc}, CurrentFolder());
    if (launch.Help) {
        std::fputs(LaunchUsage().c_str(), stdout);
        return 0;
    }
    if (launch.Version) {
        std::printf("velmora %s\n", ProgramVersion);
        return 0;
    }
    // One window: a program already running here takes the files, and this start ends.
    const std::string programFolder = ExecutableFolder();
    const std::string socketPath = InstanceSocketPath(programFolder);
    if (HandToRunningInstance(socketPath, launch.Paths)) {
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velmora");
    // Ties the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(AppId);
    IgnoreFileSizeSignal();
    TInstanceListener listener(socketPath);
    // Another start got there first: it takes the files.
    if (!listener.Listen() && HandToRunningInstance(socketPath, launch.Paths)) {
        return 0;
    }
    RealPlatform platform;
    TProgram program(platform.Services(),
                     programFolder.empty()
                         ? BytesOfText(QCoreApplication::applicationDirPath()) + "/"
                         : programFolder);
    TMainForm& mainForm = *program.Windows().MainForm;
    QObject::connect(
        &listener, &TInstanceListener::PathsHanded, &mainForm,
        [&mainForm](const std::vector<std::string>& paths) { mainForm.OpenHandedFiles(paths); });
    // Once the main window is up, a termination request closes it, which runs its close
    // sequence. Not before: a close in the middle of the show sequence would save the options
    // before they are loaded and leave the event loop with no window to end it.
    return program.Run([&app, &mainForm, &launch] {
        RouteTerminationSignals(app, [&mainForm] { mainForm.close(); });
        if (!launch.Paths.empty()) {
            mainForm.OpenHandedFiles(launch.Paths);
        }
    });
}
