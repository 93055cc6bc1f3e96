// The shell's way into the live backup and diagnostic windows, the
// CLEANCHGNUMS command with its wait window, and the locks test bench.
#include "app/DBWatch.h"
#include "app/DataWindows.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "app/frmDatabaseTestBench.h"
#include "app/sfrmLiveBac.h"
#include "data/CreateDBs.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/frmMessageLog.h"
#include "shared/frmWinWait.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char *const Words[] = {"DOLIVEBACS",  "DOLIVEBAC", "DLB", "DBWATCH", "SHOWDATABASETESTBENCH",
                             "CLEANCHGNUMS"};

struct DiagnosticsTest : ::testing::Test {
    QTemporaryDir programDir;
    QTemporaryDir dataDir;
    ScopedScriptedDialogs dialogs;
    QString dataPath;
    std::vector<bool> mainEnabled;

    void SetUp() override {
        dataPath = dataDir.path() + "/";
        KVTGlobals::DataPath = dataPath;
        Seams::SetProgramFolder(programDir.path());
        MSAccessLayerShared::InitDataLayer();
        SHARED_DebugLogModule::InstallAsPlatformSink();
        frmWinWait::SetMainWindowEnabler([this](bool on) { mainEnabled.push_back(on); });
        frmMessageLog::Unload();
    }
    void TearDown() override {
        for (const char *w : Words)
            KVTGeneral::WireSpecialFunction(w, {});
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<sfrmLiveBac *>(w) || qobject_cast<DBWatch *>(w) ||
                qobject_cast<frmDatabaseTestBench *>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmWinWait::SetMainWindowEnabler({});
        frmMessageLog::Unload();
        PlatformLog::SetSink(nullptr);
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
        KVTGlobals::DataPath.clear();
        Seams::ResetAll();
    }
    // The message log's entries without their date stamps.
    QStringList Logged() const {
        QStringList out;
        if (!frmMessageLog::IsLoaded())
            return out;
        QListWidget *list = frmMessageLog::Instance()->theMessages;
        for (int i = 0; i < list->count(); ++i) {
            const QString entry = list->item(i)->text();
            out << entry.mid(entry.indexOf(":  ") + 3);
        }
        return out;
    }
};

TEST_F(DiagnosticsTest, MenuEntryAndWordsOpenTheOneWindowOfEach) {
    KVTMenu menu;
    DataWindows::Wire(menu);
    EXPECT_FALSE(menu.UnwiredMenuEntries().join('\n').contains("LiveBac Central"));
    KVTGeneral::RunSpecialFunction("dlb");
    ASSERT_TRUE(sfrmLiveBac::IsLoaded());
    sfrmLiveBac *first = sfrmLiveBac::Instance();
    EXPECT_TRUE(first->isVisible());
    menu.mUtil_Click(40);
    KVTGeneral::RunSpecialFunction("DoLiveBacs");
    EXPECT_EQ(sfrmLiveBac::Instance(), first);
    KVTGeneral::RunSpecialFunction("DBWATCH");
    EXPECT_TRUE(DBWatch::IsLoaded() && DBWatch::Instance()->isVisible());
    EXPECT_TRUE(dialogs->Messages().isEmpty());
}

TEST_F(DiagnosticsTest, CleanChangeNumbersLogsEachFixBetweenStartAndDone) {
    CreateDBs::CreateDatabases(0);
    SqliteDb::Open(dataPath + "Clients.kv3")
        ->Exec("INSERT INTO Client (SerialNumber, ChangeNumber) VALUES (1, 5), (2, 5), (3, 5)");
    MSAccessLayerShared::SetChangeCounter(105, 40, 1);
    mainEnabled.clear();
    KVTGeneral::WireSpecialFunction("CLEANCHGNUMS", &DataWindows::CleanChangeNumbers);
    KVTGeneral::RunSpecialFunction("CLEANCHGNUMS");
    const QStringList log = Logged();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "Clean Change Numbers Started");
    EXPECT_EQ(log.last(), "Clean Change Numbers Done");
    EXPECT_EQ(log.filter("Fixed Client"),
              QStringList({"Fixed Client SerialNumber 2 ChangeNumber from 5 to 41",
                           "Fixed Client SerialNumber 3 ChangeNumber from 5 to 42"}));
    EXPECT_FALSE(frmWinWait::IsLoaded());
    EXPECT_EQ(mainEnabled, std::vector<bool>({false, true}));
}

TEST_F(DiagnosticsTest, CleanChangeNumbersFailingPartWayGivesTheMainWindowBack) {
    // No data files: the first file cannot be opened.
    KVTGeneral::WireSpecialFunction("CLEANCHGNUMS", &DataWindows::CleanChangeNumbers);
    KVTGeneral::RunSpecialFunction("CLEANCHGNUMS");
    EXPECT_FALSE(frmWinWait::IsLoaded());
    EXPECT_EQ(mainEnabled, std::vector<bool>({false, true}));
    ASSERT_EQ(dialogs->Messages().size(), 1);
    EXPECT_TRUE(dialogs->Messages()[0].startsWith("Error 3024 in CLEANCHGNUMS: "));
    EXPECT_FALSE(Logged().contains("Clean Change Numbers Done"));
}

TEST_F(DiagnosticsTest, TestBenchLogsEveryStepAndEveryFailure) {
    CreateDBs::CreateDatabases(0);
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Exec("INSERT INTO Job (SerialNumber, ChangeNumber, Requestor) VALUES (2005000001, 1, "
               "'Pat')");
    frmMessageLog::Instance(); // lines logged before it is loaded go nowhere
    frmDatabaseTestBench *w = frmDatabaseTestBench::Instance();
    EXPECT_EQ(w->txtSerialNumber->text(), "2005000001");
    EXPECT_EQ(w->cbCursorLocation->currentText(), "Client");
    EXPECT_EQ(w->cbLockType->currentText(), "Read Only");
    EXPECT_EQ(Logged(), QStringList({"Recordset 1 #1", "Test Bench Started"}));

    // Nothing created yet: both the opener and the button log their failure.
    w->cmdOpenRecordset->click();
    QStringList log = Logged().mid(2);
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith("Open Recordset #1 Client Static Read Only sel=Select * from Job "
                                  "where SerialNumber=2005000001"));
    EXPECT_TRUE(log[1].startsWith("OpenTestRS: 91 "));
    EXPECT_TRUE(log[2].startsWith("Open RS: 91 "));

    w->cmdOpenConnection->click();
    w->cmdCreateRecordset->click();
    w->cbCursorLocation->setCurrentIndex(0); // Server
    w->cbCursorType->setCurrentIndex(2);     // Dynamic
    w->cbLockType->setCurrentIndex(0);       // Pessimistic
    frmMessageLog::Unload();
    w->cmdOpenRecordset->click();
    EXPECT_EQ(w->txtText->text(), "Pat");
    EXPECT_EQ(
        Logged(),
        QStringList({"Open Recordset #1 Server Dynamic Pessimistic sel=Select * from Job where "
                     "SerialNumber=2005000001",
                     "Curosr Type Disagreement 1 2", "Data = Pat"}));

    w->txtText->setText("Lee");
    w->cmdEditRecordset->click();
    w->cmdUpdateRecordset->click();
    EXPECT_EQ(SqliteDb::Open(dataPath + "Jobs.kv3")->Scalar("SELECT Requestor FROM Job").ToText(),
              "Lee");

    // An open recordset must be closed before it opens again.
    w->txtSerialNumber->setText("2005000002");
    w->cmdOpenRecordset->click();
    EXPECT_TRUE(Logged().filter("OpenTestRS: ").last().startsWith("OpenTestRS: 3705 "));
    w->cmdCloseRecordset->click();
    w->cmdOpenRecordset->click();
    EXPECT_EQ(w->txtText->text(), "EOF");
    EXPECT_EQ(Logged().last(), "Data = EOF");

    w->cmdCloseRecordset->click();
    w->cmdCloseRecordset->click();
    EXPECT_TRUE(Logged().last().startsWith("Close RS: 3704 "));
    w->cmdDestroyRecordset->click();
    EXPECT_EQ(Logged().last(), "Destroy Recordset 1");
    EXPECT_EQ(w->SlotRecordset(1), nullptr);
}

} // namespace
