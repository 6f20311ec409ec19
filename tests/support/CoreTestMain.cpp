#include "support/TestMain.h"

#include <QCoreApplication>

// Test programs whose tests make no window: a widget made by mistake fails its test at once.
int main(int argc, char** argv) {
    return RunAllTests<QCoreApplication>(argc, argv);
}
