#pragma once

#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

// The main of a test program under Application, QCoreApplication for tests that make no window
// and QApplication for those that do. No test touches the user's real folders.
template <class Application>
int RunAllTests(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    Application app(argc, argv);
    Application::setApplicationName("Velmora");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
