// Every test program runs with the program's application object (offscreen
// when headless),
// with the end of the program turned into an exception, and with a home
// folder of its own, so that default folders and window positions written
// by the code under test never reach the user's real home.
#include "platform/EndProgram.h"
#include "platform/GuardedApplication.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Child processes started by a test inherit the parent's home.
    if (qEnvironmentVariableIsEmpty("QV_TEST_HOME")) {
        qputenv("QV_TEST_HOME", home.path().toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
    }
    qunsetenv("XDG_CONFIG_HOME");
    GuardedApplication app(argc, argv);
    QApplication::setOrganizationName("QuorvaneTest");
    QApplication::setApplicationName("QuorvaneTest");
    SetEndProgramThrows(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
