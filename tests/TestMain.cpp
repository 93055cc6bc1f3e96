// Every test program runs with the program's application object (offscreen
// when headless),
// with the end of the program turned into an exception, and with a home
// folder of its own, so that default folders and window positions written
// by the code under test never reach the user's real home.
//
// Qt's warnings of a widget, timer or object used from a thread it does not
// belong to fail the running test: such a call works by chance at best
// (and crashes the program later), so none may slip by unseen.
//
// So does a message box, input box or file dialog shown, or window events
// run by the program, while one of its data connections holds an open
// write: the failure names the box and the files held.
#include "platform/EndProgram.h"
#include "platform/GuardedApplication.h"
#include "platform/OpenWrites.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QtMessageHandler g_previousHandler = nullptr;

bool IsWrongThreadWarning(const QString &text) {
    static const char *const marks[] = {
        "can only be used with threads started with QThread",
        "cannot be started from another thread",
        "cannot be stopped from another thread",
        "Cannot set parent, new parent is in a different thread",
        "Cannot create children for a parent that is in a different thread",
        "Cannot send events to objects owned by a different thread",
        "must be created in the GUI thread",
        "outside the GUI thread",
        "is not the object's thread",
        "from another thread",
    };
    for (const char *mark : marks)
        if (text.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return true;
    return false;
}

void FailOnWrongThread(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type != QtDebugMsg && type != QtInfoMsg && IsWrongThreadWarning(text))
        ADD_FAILURE() << "Qt warned of a call from the wrong thread: " << text.toStdString();
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Headless, the screen is the smallest desktop the program supports,
    // 1024 x 768, not the offscreen platform's 800 x 600. Child processes
    // started by a test inherit the setting.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        QFile config(home.filePath(QStringLiteral("offscreen-screen.json")));
        if (config.open(QIODevice::WriteOnly))
            config.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
                "screens": [{"name": "OffscreenScreen", "x": 0, "y": 0, "width": 1024,
                "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    // Child processes started by a test inherit the parent's home.
    if (qEnvironmentVariableIsEmpty("QV_TEST_HOME")) {
        qputenv("QV_TEST_HOME", home.path().toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
    }
    qunsetenv("XDG_CONFIG_HOME");
    g_previousHandler = qInstallMessageHandler(FailOnWrongThread);
    OpenWrites::SetHandler([](const QString &what, const QStringList &files) {
        ADD_FAILURE() << "Asked or ran window events (" << what.toStdString()
                      << ") while a transaction holds " << files.join(", ").toStdString();
    });
    GuardedApplication app(argc, argv);
    QApplication::setOrganizationName("QuorvaneTest");
    QApplication::setApplicationName("QuorvaneTest");
    SetEndProgramThrows(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
