#pragma once
// A program folder and a data folder of their own for each test, scripted
// boxes, a fixed random draw, and every shared variable the shell sets put
// back afterwards.
#include "app/AppVars.h"
#include "app/DataSteps.h"
#include "data/MSAccessLayerShared.h"
#include "platform/Dialogs.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include "shared/MyMessageBox.h"
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

// Answers the shared message box window (modal) as soon as it shows,
// keeping each text it showed.
class MessageBoxAnswerer {
  public:
    MessageBoxAnswerer() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<MyMessageBox *>(w); box && box->isVisible()) {
                    texts << box->Label1->text();
                    box->accept();
                }
        });
        m_timer.start();
    }
    QStringList texts;

  private:
    QTimer m_timer;
};

// After the main window's exit: the exit asked the application to quit,
// which with no event loop running would end every later modal loop of
// this test program at once. A loop of its own takes that request.
inline void TakeTheExitsQuit() {
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

struct AppFolderTest : ::testing::Test {
    QTemporaryDir programDir;
    QTemporaryDir dataDir;
    ScopedScriptedDialogs dialogs;
    QString dataPath;

    void SetUp() override {
        dataPath = dataDir.path() + "/";
        Seams::SetProgramFolder(programDir.path());
        Seams::SetRandom([] { return 0.5; });
        KVTGlobals::ProgramVersion = "3.4f";
        DataSteps::InitDataLayer();
    }
    void TearDown() override {
        // Windows closed with delete-on-close go now, not at the next loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
        PlatformLog::SetSink(nullptr);
        Seams::ResetAll();
        using namespace KVTGlobals;
        DataPath.clear();
        ImportPath.clear();
        LogToFile = DebugMode = ShortCycle = false;
        StationId.clear();
        DbUserName.clear();
        LastJobSerialNumber = 0;
        WspAlertSuppressed = false;
        LastWspAlertTime = 0;
        for (QString &line : OwnerLines)
            line.clear();
        OwnerPhone.clear();
        OwnerFax.clear();
        OwnerTaxNumber.clear();
        OwnerCompanyCode.clear();
    }
    // Writes the program settings file with these lines.
    void WriteSettings(const QStringList &lines) {
        QFile f(programDir.path() + "/KVT.INI");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join("\r\n") + "\r\n").toUtf8());
    }
    QString ReadSettings() {
        QFile f(programDir.path() + "/KVT.INI");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// The same, with a new data folder made by the program's own creation.
struct CreatedDataTest : AppFolderTest {
    void SetUp() override {
        AppFolderTest::SetUp();
        KVTGlobals::DataPath = dataPath;
        DataSteps::CreateWorkspaces();
        DataSteps::CreateDatabases(0);
        dialogs->prompts.clear();
    }
};
