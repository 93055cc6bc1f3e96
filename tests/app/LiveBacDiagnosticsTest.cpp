// The shell's way into the live backup and diagnostic windows, the
// CLEANCHGNUMS command with its wait window, and the locks test bench.
#include "HeldElsewhere.h"
#include "StandStillWatch.h"
#include "WindowAccess.h"
#include "app/DBWatch.h"
#include "app/DataWindows.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "app/frmDatabaseTestBench.h"
#include "app/sfrmLiveBac.h"
#include "data/CreateDBs.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/Log.h"
#include "platform/Seams.h"
#include "shared/FormUtilsShared.h"
#include "shared/HeldFileWait.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/frmMessageLog.h"
#include "shared/frmWinWait.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The command words that TearDown disconnects after each test. A test that wires a further word
// should add it here, or the word stays wired for the tests that follow.
const char *const Words[] = {"DOLIVEBACS",  "DOLIVEBAC", "DLB", "DBWATCH", "SHOWDATABASETESTBENCH",
                             "CLEANCHGNUMS"};

// Gives each test its own program and data folders, scripted dialogs and an empty message log. The
// shared state it sets up is process-wide, so TearDown has to undo it piece by piece.
struct DiagnosticsTest : ::testing::Test {
    QTemporaryDir programDir;
    QTemporaryDir dataDir;
    ScopedScriptedDialogs dialogs;
    QString dataPath;
    // What the wait window asked of the main window, in order: {false, true} means it was disabled
    // once and given back once.
    std::vector<bool> mainEnabled;

    void SetUp() override {
        dataPath = dataDir.path() + "/";
        KVTGlobals::DataPath = dataPath;
        Seams::SetProgramFolder(programDir.path());
        MSAccessLayerShared::InitDataLayer();
        // Platform log lines go through the debug log module to the message log window, which is
        // where Logged() reads them.
        SHARED_DebugLogModule::InstallAsPlatformSink();
        // The callback holds this fixture, which is gone after the test; TearDown replaces it with
        // an empty one.
        frmWinWait::SetMainWindowEnabler([this](bool on) { mainEnabled.push_back(on); });
        frmMessageLog::Unload();
    }
    void TearDown() override {
        for (const char *w : Words)
            KVTGeneral::WireSpecialFunction(w, {});
        // Only the three kinds of window these tests open are closed; whatever else is on the top
        // level is left alone.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<sfrmLiveBac *>(w) || qobject_cast<DBWatch *>(w) ||
                qobject_cast<frmDatabaseTestBench *>(w))
                w->close();
        // No event loop runs here, so deletions that were only posted are carried out by hand,
        // while the databases are still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmWinWait::SetMainWindowEnabler({});
        frmMessageLog::Unload();
        PlatformLog::SetSink(nullptr);
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        // The data files must be closed before the temporary folders are removed, which happens
        // when the fixture's members are destroyed; Windows does not delete a file that is open.
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
        KVTGlobals::DataPath.clear();
        Seams::ResetAll();
    }
    // The message log's entries without their date stamps.
    QStringList Logged() const {
        QStringList out;
        // Instance() would load the log window if it were missing, so reading the log must not be
        // what creates it.
        if (!frmMessageLog::IsLoaded())
            return out;
        QListWidget *list = WindowAccess::Instance<frmMessageLog>()->theMessages;
        for (int i = 0; i < list->count(); ++i) {
            const QString entry = list->item(i)->text();
            // The stamp ends in a colon and two blanks, three characters that are skipped along
            // with it. The colons within a time of day are not followed by blanks and do not
            // match.
            out << entry.mid(entry.indexOf(":  ") + 3);
        }
        return out;
    }
};

TEST_F(DiagnosticsTest, MenuEntryAndWordsOpenTheOneWindowOfEach) {
    KVTMenu menu;
    DataWindows::Wire(menu);
    EXPECT_FALSE(menu.UnwiredMenuEntries().join('\n').contains("LiveBac Central"));
    // Lower case on purpose: the word is wired as DLB and must be found regardless of case.
    KVTGeneral::RunSpecialFunction("dlb");
    ASSERT_TRUE(sfrmLiveBac::IsLoaded());
    // Kept for comparison. The menu entry and the second word must bring up this same window and
    // not a second one.
    sfrmLiveBac *first = WindowAccess::Instance<sfrmLiveBac>();
    EXPECT_TRUE(first->isVisible());
    menu.mUtil_Click(40);
    KVTGeneral::RunSpecialFunction("DoLiveBacs");
    EXPECT_EQ(WindowAccess::Instance<sfrmLiveBac>(), first);
    KVTGeneral::RunSpecialFunction("DBWATCH");
    EXPECT_TRUE(DBWatch::IsLoaded() && WindowAccess::Instance<DBWatch>()->isVisible());
    EXPECT_TRUE(dialogs->Messages().isEmpty());
}

TEST_F(DiagnosticsTest, CleanChangeNumbersLogsEachFixBetweenStartAndDone) {
    CreateDBs::CreateDatabases(0);
    // Three clients share change number 5, so two of them need a new one. With the counter at 40,
    // the first keeps 5, the second gets 41 and the third 42.
    SqliteDb::Open(dataPath + "Clients.kv3")
        ->Exec("INSERT INTO Client (SerialNumber, ChangeNumber) VALUES (1, 5), (2, 5), (3, 5)");
    MSAccessLayerShared::SetChangeCounter(105, 40, 1);
    // Forgets earlier calls, so that the comparison at the end covers this command alone.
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
    // The failure is caught by the command runner and shown as a message. On its way there the
    // wait window must be taken down and the main window enabled, or the user would be left with a
    // dead program.
    KVTGeneral::RunSpecialFunction("CLEANCHGNUMS");
    EXPECT_FALSE(frmWinWait::IsLoaded());
    EXPECT_EQ(mainEnabled, std::vector<bool>({false, true}));
    ASSERT_EQ(dialogs->Messages().size(), 1);
    // Only the start is compared: the error number and the command's name matter, the wording
    // after them is free to change.
    EXPECT_TRUE(dialogs->Messages()[0].startsWith("Error 3024 in CLEANCHGNUMS: "));
    EXPECT_FALSE(Logged().contains("Clean Change Numbers Done"));
}

// Another workstation keeps every reader out of Jobs.kv3 from the
// clean-up's second table of that file on: the clean-up waits as every step
// waits, the window's thread never standing still, and given up it says
// which file stopped which command.
TEST_F(DiagnosticsTest, CleanChangeNumbersWaitsOutAFileHeldPartWayAndNamesIt) {
    CreateDBs::CreateDatabases(0);
    // Change number 0 makes this job need a fix, and the log line about that fix is the signal for
    // taking the file away.
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Exec("INSERT INTO Job (SerialNumber, ChangeNumber) VALUES (2026000001, 0)");
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    KVTGeneral::WireSpecialFunction("CLEANCHGNUMS", &DataWindows::CleanChangeNumbers);
    // The answer to the question whether to keep trying; No makes the clean-up give up instead of
    // waiting on.
    dialogs->answers = {Msg::No};
    // Optional, because the hold and the watch start in the middle of the command, from within the
    // log sink below.
    std::optional<HeldElsewhere> held;
    std::optional<StandStillWatch> still;
    PlatformLog::SetSink([&](const QString &line) {
        // This sink replaces the one SetUp installed, so it has to pass each line on itself, or
        // Logged() would miss them.
        SHARED_DebugLogModule::LogMessage(line);
        // The job table's one fix is its file's first table done.
        if (line.startsWith("Fixed Job ") && !held) {
            held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3", "hold-exclusive");
            // Started after the hold is in place, so the time taken to set up the hold is not
            // counted as the window standing still.
            still.emplace();
        }
    });
    KVTGeneral::RunSpecialFunction("CLEANCHGNUMS");
    // Without a fixed job neither the hold nor the watch exists, and reading the watch below would
    // be invalid.
    ASSERT_TRUE(still.has_value()) << "the job table was fixed";
    EXPECT_LT(still->Longest(), 1000) << "the window's thread stood still";
    held.reset();
    // Exactly two boxes: the question answered No, then the report naming both the command and the
    // file.
    EXPECT_EQ(dialogs->Messages(),
              (QStringList{HeldFile::KeepTryingText("Jobs.kv3"),
                           "CLEANCHGNUMS was not done: another workstation is holding the data "
                           "file Jobs.kv3.  Please try again in a moment."}));
    EXPECT_FALSE(frmWinWait::IsLoaded());
    EXPECT_EQ(mainEnabled, std::vector<bool>({false, true}));
    EXPECT_FALSE(Logged().contains("Clean Change Numbers Done"));
}

// The counters' rebuild and the test bench read and write on connections of
// their own: a file another workstation holds never stands the window's
// thread still. The rebuild waits for it as every step waits, and given up
// says which file stopped it; the test bench logs the lock conflict, as it
// logs every failure.
TEST_F(DiagnosticsTest, TheCountersRebuildAndTheTestBenchNeverStandStillOnAHeldFile) {
    CreateDBs::CreateDatabases(0);
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Exec("INSERT INTO Job (SerialNumber, ChangeNumber, Requestor) VALUES (2005000001, 1, "
               "'Pat')");
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    // Fetches the bench anew at each use, so the window is first created by the case that needs
    // it.
    const auto bench = [] { return WindowAccess::Instance<frmDatabaseTestBench>(); };
    const struct Case {
        // The file to hold and how: "hold" keeps it for a write, "hold-exclusive" keeps readers
        // out as well.
        const char *name, *held, *mode;
        // The first runs before the file is held, the second while it is held; only the second is
        // timed.
        std::function<void()> prepare, step;
        // The message boxes expected, in order. The test bench cases expect none, because the
        // bench reports to the log.
        QStringList told;
        QString logged;
    } cases[] = {
        {"the counters' rebuild, the counter file held for a write",
         "ChgNums.kv3",
         "hold",
         [] {},
         [] { KVTGeneral::RunSpecialFunction("REBUILDCHGNUMS"); },
         {HeldFile::KeepTryingText("ChgNums.kv3"),
          "REBUILDCHGNUMS was not done: another workstation is holding the counter file "
          "(ChgNums.kv3).  Please try again in a moment."},
         QString()},
        {"the counters' rebuild, a data file kept from readers",
         "Jobs.kv3",
         "hold-exclusive",
         // The data files are open already, as the windows leave them.
         [] { KVTGeneral::RunSpecialFunction("RESETCHGNUMS"); },
         [] { KVTGeneral::RunSpecialFunction("REBUILDCHGNUMS"); },
         {HeldFile::KeepTryingText("Jobs.kv3"),
          "REBUILDCHGNUMS was not done: another workstation is holding the data file Jobs.kv3.  "
          "Please try again in a moment."},
         QString()},
        {"the test bench's Open RS, the job file kept from readers",
         "Jobs.kv3",
         "hold-exclusive",
         [bench] {
             // Connection and recordset are made ready in advance, so that opening the recordset
             // is the one action that meets the held file.
             bench()->cmdOpenConnection->click();
             bench()->cmdCreateRecordset->click();
         },
         [bench] { bench()->cmdOpenRecordset->click(); },
         {},
         "OpenTestRS: 3260 "},
        {"the test bench's Update RS, the job file held for a write",
         "Jobs.kv3",
         "hold",
         [bench] {
             // With this lock type the recordset is opened and edited before the hold begins,
             // which leaves the update as the step that runs into it.
             bench()->cbLockType->setCurrentIndex(2); // Optimistic
             bench()->cmdOpenRecordset->click();
             bench()->txtText->setText(QStringLiteral("Lee"));
             bench()->cmdEditRecordset->click();
         },
         [bench] { bench()->cmdUpdateRecordset->click(); },
         {},
         "Update RS: 3260 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Clears what the preparation may have shown, so only the step's own boxes are compared.
        dialogs->prompts.clear();
        dialogs->answers = {Msg::No};
        frmMessageLog::Unload();
        {
            // The inner block bounds the hold: the file is free again before the results are
            // checked and the next case prepares.
            HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, c.held, c.mode);
            StandStillWatch still;
            c.step();
            EXPECT_LT(still.Longest(), 1000) << "the window's thread stood still";
        }
        EXPECT_EQ(dialogs->Messages(), c.told) << dialogs->Messages().join(" | ").toStdString();
        // An empty text means the case expects nothing in particular in the log.
        if (!c.logged.isEmpty()) {
            EXPECT_FALSE(Logged().filter(c.logged).isEmpty()) << Logged().join(" | ").toStdString();
        }
    }
}

TEST_F(DiagnosticsTest, TestBenchLogsEveryStepAndEveryFailure) {
    CreateDBs::CreateDatabases(0);
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Exec("INSERT INTO Job (SerialNumber, ChangeNumber, Requestor) VALUES (2005000001, 1, "
               "'Pat')");
    WindowAccess::Instance<frmMessageLog>(); // lines logged before it is loaded go nowhere
    frmDatabaseTestBench *w = WindowAccess::Instance<frmDatabaseTestBench>();
    EXPECT_EQ(w->txtSerialNumber->text(), "2005000001");
    EXPECT_EQ(w->cbCursorLocation->currentText(), "Client");
    EXPECT_EQ(w->cbLockType->currentText(), "Read Only");
    EXPECT_EQ(Logged(), QStringList({"Recordset 1 #1", "Test Bench Started"}));

    // Nothing created yet: both the opener and the button log their failure.
    w->cmdOpenRecordset->click();
    // Skips the two start-up lines just compared, leaving what the failed opening added.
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
    // Empties the log, so the exact comparison below sees the lines of this opening only.
    frmMessageLog::Unload();
    w->cmdOpenRecordset->click();
    EXPECT_EQ(w->txtText->text(), "Pat");
    // The disagreement about the cursor type is a note, not a failure: the data line still follows
    // it.
    EXPECT_EQ(
        Logged(),
        QStringList({"Open Recordset #1 Server Dynamic Pessimistic sel=Select * from Job where "
                     "SerialNumber=2005000001",
                     "Curosr Type Disagreement 1 2", "Data = Pat"}));

    w->txtText->setText("Lee");
    w->cmdEditRecordset->click();
    w->cmdUpdateRecordset->click();
    // Read from the file through SqliteDb, not from the bench, so it proves that the update was
    // really stored.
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
    // The second close finds nothing open. Its failure must end in the log and must not escape the
    // click.
    w->cmdCloseRecordset->click();
    EXPECT_TRUE(Logged().last().startsWith("Close RS: 3704 "));
    w->cmdDestroyRecordset->click();
    EXPECT_EQ(Logged().last(), "Destroy Recordset 1");
    // Destroying empties the bench's slot itself, beyond closing the recordset in it.
    EXPECT_EQ(w->SlotRecordset(1), nullptr);
}

} // namespace
