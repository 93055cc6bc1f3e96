// The error policy every import shares, the counters, cancelling, a busy
// data file and an import killed part-way.
#include "ImportFixture.h"
#include "StandStillWatch.h"
#include "data/MSAccessLayerShared.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "shared/FormUtilsShared.h"
#include "shared/WinWaitWin.h"
#include <QFileInfo>
#include <QProcess>
#include <sqlite3.h>

namespace {

QStringList DriverLines(int n) {
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QString("D%1|Driver %1|||||||||1|").arg(i);
    return lines;
}

TEST_F(ImportTest, ExistingKeysAreSkippedSilentlyAndStillCount) {
    NewDataFolder();
    Fixture("Drivers.140");
    for (int run = 1; run <= 2; ++run) {
        Imports::ImportDrivers();
        EXPECT_TRUE(Shown().isEmpty());
        EXPECT_EQ(Count("Drivers.kv3", "Driver"), 4);
        EXPECT_EQ(Counter(106), 2);
        EXPECT_EQ(Counter(106, "SerialNum"), 2);
    }
}

TEST_F(ImportTest, ABadNumberEndsThatImportKeepingTheRowsBefore) {
    NewDataFolder();
    ImportFile("Drivers.140", {"AB|One|||||||||1||1|2|3.00|0", "CD|Two|||||||||1||x|2|3.00|0",
                               "EF|Three|||||||||1||1|2|3.00|0"});
    Imports::ImportDrivers();
    EXPECT_EQ(Shown(),
              QStringList({"Error 13 - Type mismatch (line 2, field position 13) in Import "
                           "Drivers.  Import NOT COMPLETE!"}));
    EXPECT_EQ(Rows("Drivers.kv3", "DriverCode", "FROM Driver WHERE SerialNumber > 0"),
              QStringList({"'AB'"}));
    // The counters were raised past the file's numbers before the first row.
    EXPECT_EQ(Counter(106), 3);
    // A text longer than its field and a missing file end an import too.
    ImportFile("Drivers.140", {"ABCD|Too long a code"});
    Imports::ImportDrivers();
    QFile::remove(KVTGlobals::ImportPath + "Drivers.140");
    Imports::ImportDrivers();
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[1].startsWith("Error 3163 - ")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].endsWith(" in Import Drivers.  Import NOT COMPLETE!"));
    EXPECT_EQ(shown[2], "Error 53 - File not found in Import Drivers.  Import NOT COMPLETE!");
}

TEST_F(ImportTest, ClientsOnAnOlderLayoutCannotTakeALineTheFormatCannotHold) {
    OlderDataFolder();
    ImportFile("Clients.140", {"12|Fine", "x13|Not a number"});
    Imports::ImportClients();
    EXPECT_EQ(Shown(),
              QStringList({"Error 13 - Type mismatch (line 2, field position 1) in Import "
                           "Clients.  Import NOT COMPLETE!"}));
    EXPECT_EQ(Rows("Clients.kv3", "SerialNumber", "FROM Client"), QStringList({"12"}));
}

TEST_F(ImportTest, CountersAreRaisedButNeverLowered) {
    NewDataFolder();
    MSAccessLayerShared::SetChangeCounter(106, 50, 1);
    MSAccessLayerShared::SetChangeCounter(106, 60, 2);
    MSAccessLayerShared::SetChangeCounter(105, 1, 1);
    Fixture("Drivers.140");
    Fixture("Clients.140");
    Imports::ImportDrivers();
    Imports::ImportClients();
    EXPECT_EQ(Counter(106), 50);
    EXPECT_EQ(Counter(106, "SerialNum"), 60);
    EXPECT_EQ(Counter(105), 3);
    EXPECT_EQ(Counter(105, "SerialNum"), 9);
    // An empty file adds nothing and lowers nothing.
    ImportFile("Drivers.140", {});
    Imports::ImportDrivers();
    EXPECT_EQ(Counter(106), 50);
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(ImportTest, CancelTakesEffectAtTheNextProgressStep) {
    NewDataFolder();
    ImportFile("Drivers.140", DriverLines(100));
    ImportRun::SetProgressObserver([this](const QString &text) {
        progress << text;
        int16_t cancel = 4;
        bool result = false;
        FormUtilsShared::WaitWindow(cancel, QString(), result);
    });
    Imports::ImportDrivers();
    EXPECT_EQ(progress, QStringList({"Importing Drivers - Number Done: 47"}));
    EXPECT_EQ(Count("Drivers.kv3", "Driver"), 2 + 47);
    EXPECT_EQ(Counter(106), 100); // past the whole file
}

// An import ended from deep inside (a "keep trying?" answered No ends the
// program) leaves no wait window over the main window.
TEST_F(ImportTest, AnImportEndedFromInsideLeavesNoWaitWindow) {
    NewDataFolder();
    ImportFile("Drivers.140", DriverLines(100));
    ImportRun::SetProgressObserver([](const QString &) { EndProgramQuietly(); });
    ScopedEndProgramThrows throws;
    EXPECT_THROW(Imports::ImportDrivers(), ProgramEnded);
    EXPECT_EQ(WinWaitWin::Instance(false), nullptr);
}

// Another workstation holds Drivers.kv3: the import pauses with its message
// and goes on once the file is free.
struct LockReleasingDialogs : ScriptedDialogs {
    sqlite3 *holder = nullptr;
    int MsgBox(const QString &text, int style, const QString &title) override {
        if (text.startsWith("Paused") && holder) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
            holder = nullptr;
        }
        return ScriptedDialogs::MsgBox(text, style, title);
    }
};

// The import's own wait for a busy file is a quick one: the window's
// thread never stands still on it before the pause says so.
TEST_F(ImportTest, ABusyFilePausesTheImportUntilItIsFree) {
    NewDataFolder();
    Fixture("Drivers.140");
    auto boxes = std::make_shared<LockReleasingDialogs>();
    ASSERT_EQ(sqlite3_open((dataPath + "Drivers.kv3").toUtf8().constData(), &boxes->holder),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(boxes->holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto previous = Dialogs::Install(boxes);
    {
        StandStillWatch still;
        Imports::ImportDrivers();
        EXPECT_LT(still.Longest(), 1000) << "the window's thread stood still";
    }
    Dialogs::Install(previous);
    EXPECT_EQ(boxes->Messages(), QStringList({"Paused - (Error 3218 Data Locks)"}));
    EXPECT_EQ(Count("Drivers.kv3", "Driver"), 4);
    EXPECT_EQ(Counter(106), 2);
}

// Another workstation reads Clients.kv3 for longer than the import's lock
// wait while a batch of a long client import commits. The failed commit is
// rolled back before the pause: while the box is open, nothing of the
// import holds the file, so another process and this program both read it,
// and after the box the batch's lines are read again, each client once.
struct ReadWhilePausedDialogs : LockReleasingDialogs {
    QString file;
    QStringList readsDuringPause;
    int MsgBox(const QString &text, int style, const QString &title) override {
        if (text.startsWith("Paused") && holder) {
            QProcess other;
            other.start("sqlite3", {"-cmd", ".timeout 2000", file, "SELECT count(*) FROM Client;"});
            const bool otherRead = other.waitForFinished(10000) && other.exitCode() == 0;
            readsDuringPause << QString("other process: %1").arg(otherRead ? "read" : "refused");
            try {
                auto own = SqliteDb::Open(file, SqliteDb::OpenMode::Existing, 2000);
                own->Scalar("SELECT count(*) FROM Client");
                readsDuringPause << "this program: read";
            } catch (const DataError &e) {
                readsDuringPause << "this program: " + e.Description;
            }
        }
        return LockReleasingDialogs::MsgBox(text, style, title);
    }
};

TEST_F(ImportTest, AReadHeldThroughACommitPausesWithNothingHeldAndLosesNoClient) {
    NewDataFolder();
    const int lines = 20000;
    QStringList clients;
    for (int i = 1; i <= lines; ++i)
        clients << QString("%1|Client %1").arg(i);
    ImportFile("Clients.140", clients);
    ImportLocks::LockWaitMs = 300;
    ImportRun::BatchMilliseconds = 200;
    auto boxes = std::make_shared<ReadWhilePausedDialogs>();
    boxes->file = dataPath + "Clients.kv3";
    // The read starts once the import's first batch is under way.
    ImportRun::SetProgressObserver([&](const QString &) {
        if (boxes->holder || !boxes->readsDuringPause.isEmpty())
            return;
        ASSERT_EQ(sqlite3_open(boxes->file.toUtf8().constData(), &boxes->holder), SQLITE_OK);
        sqlite3_exec(boxes->holder, "BEGIN; SELECT count(*) FROM Client;", nullptr, nullptr,
                     nullptr);
    });
    auto previous = Dialogs::Install(boxes);
    Imports::ImportClients();
    Dialogs::Install(previous);
    EXPECT_EQ(boxes->Messages(), QStringList({"Paused - (Error 3218 Data Locks)"}));
    EXPECT_EQ(boxes->readsDuringPause, QStringList({"other process: read", "this program: read"}));
    EXPECT_EQ(Count("Clients.kv3", "Client"), lines);
    EXPECT_EQ(Scalar("Clients.kv3", "SELECT count(DISTINCT SerialNumber) FROM Client").ToDouble(),
              lines);
    EXPECT_EQ(Counter(105, "SerialNum"), lines);
}

// A workstation killed in the middle of a client import: the next run
// gives every line its row exactly once, and no temporary file stays.
TEST_F(ImportTest, AKilledImportRunAgainGivesEveryRowOnce) {
    NewDataFolder();
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QString("%1|Client %1").arg(i);
    ImportFile("Clients.140", lines);
    QProcess worker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    worker.setProcessEnvironment(env);
    // Every row its own batch: the kill loses none that was read.
    worker.start(QV_IMPORT_WORKER, {dataPath, KVTGlobals::ImportPath, programDir.path(),
                                    "IMPORTCLIENTS", "94", "0"});
    ASSERT_TRUE(worker.waitForFinished(60000));
    ASSERT_EQ(worker.exitStatus(), QProcess::CrashExit);
    const int64_t kept = Count("Clients.kv3", "Client");
    EXPECT_EQ(kept, 94);
    // The counters already cover what the file holds.
    EXPECT_EQ(Counter(105, "SerialNum"), 120);

    Imports::ImportClients();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(Count("Clients.kv3", "Client"), 120);
    EXPECT_EQ(Scalar("Clients.kv3", "SELECT count(DISTINCT SerialNumber) FROM Client").ToDouble(),
              120);
    EXPECT_FALSE(QFileInfo::exists(dataPath + "ImportStageClient.tmp"));
    EXPECT_EQ(Counter(105, "SerialNum"), 120);
}

// A line feed of its own inside a field belongs to the field: the firm
// name keeps it and every later line is imported.
TEST_F(ImportTest, ALineFeedInsideAFieldStaysInIt) {
    NewDataFolder();
    QFile f(KVTGlobals::ImportPath + "Clients.140");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("31\x8C" "Acme\nLaw\x8C" "1 Oak\r\n32\x8C" "Bolt\r\n33\x8C" "Cobb\r\n");
    f.close();
    Imports::ImportClients();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(Rows("Clients.kv3", "SerialNumber, FirmName, Addr1",
                   "FROM Client WHERE SerialNumber > 30 ORDER BY SerialNumber"),
              QStringList({"31|'Acme\nLaw'|'1 Oak'", "32|'Bolt'|''", "33|'Cobb'|''"}));
}

// Another workstation adds a client while an import runs: the serial it
// takes lies past every line of the file, so no line meets a key that was
// not stored before the import, and every line gets its own row.
TEST_F(ImportTest, AClientAddedDuringAnImportTakesNoSerialOfTheFile) {
    NewDataFolder();
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QString("%1|Client %1").arg(i);
    ImportFile("Clients.140", lines);
    Run("Clients.kv3", "INSERT INTO Client (SerialNumber, ChangeNumber, FirmName) "
                       "VALUES (60, 1, 'Stored before')");
    QString taken;
    ImportRun::BatchMilliseconds = 0;
    ImportRun::SetProgressObserver([&](const QString &text) {
        if (!text.endsWith(" 47"))
            return;
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        other.setProcessEnvironment(env);
        other.start(QV_IMPORT_WORKER,
                    {dataPath, KVTGlobals::ImportPath, programDir.path(), "NEWCLIENT", "0"});
        ASSERT_TRUE(other.waitForFinished(60000));
        taken = QString::fromLocal8Bit(other.readAllStandardOutput()).trimmed();
    });
    Imports::ImportClients();
    EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
    EXPECT_EQ(taken, "121");
    EXPECT_EQ(Scalar("Clients.kv3", "SELECT count(*) FROM Client WHERE FirmName LIKE 'Client %'")
                  .ToDouble(),
              119);
    EXPECT_EQ(Scalar("Clients.kv3", "SELECT FirmName FROM Client WHERE SerialNumber = 121")
                  .ToText(),
              "Added meanwhile");
    EXPECT_EQ(Counter(105, "SerialNum"), 121);
    EXPECT_EQ(Counter(105), 121);
}

} // namespace
