// Every test program runs with a QApplication (offscreen when headless) and
// with the end of the program turned into an exception.
#include "platform/EndProgram.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("QuorvaneTest");
    QApplication::setApplicationName("QuorvaneTest");
    SetEndProgramThrows(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
