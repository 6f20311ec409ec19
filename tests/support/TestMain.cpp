#include "support/TestMain.h"

#include <QApplication>

// Test programs with windows run on the offscreen platform unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return RunAllTests<QApplication>(argc, argv);
}
