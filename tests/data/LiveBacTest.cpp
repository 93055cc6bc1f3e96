// The live backup pass on small data folders of its own: which rows go
// over, how the backup copy is matched and marked, the failures, and a pass
// killed part-way.
#include "DataAccessFixture.h"
#include "data/CreateDBs.h"
#include "data/LiveBackup.h"
#include "data/SqliteDb.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <map>
#include <thread>

namespace {

const char *const JobTable = "CREATE TABLE [Job] ([SerialNumber] LONG, [ChangeNumber] LONG, "
                             "[Requestor] TEXT(30), [OldAmount] CURRENCY, [OLDNotes] TEXT(20))";
// A table without "OLD" fields, whose key cannot be taken twice: a first
// pass copies it whole when every row goes over.
const char *const PlainJobTable =
    "CREATE TABLE [Job] ([SerialNumber] LONG, [ChangeNumber] LONG, [Requestor] TEXT(30))";
const char *const JobPrimary = "CREATE UNIQUE INDEX Job_Primary ON Job (SerialNumber)";
const char *const DestTable = "CREATE TABLE [Destination] ([IDSequence] LONG, [SerialNumber] LONG, "
                              "[ChangeNumber] LONG, [Name] TEXT(30))";

struct LiveBacTest : DataFolderTest {
    int32_t rowLimit = LiveBackup::DefaultRowLimit;
    std::map<QString, bool> reachedEnd;
    std::function<bool()> cancel;

    void SetUp() override {
        DataFolderTest::SetUp();
        QDir(dataPath).mkpath("LiveBac1");
        QDir(dataPath).mkpath("LiveBac2");
    }

    // The same empty file in the data folder and in both sets (made anew
    // when it exists); backupDdl, when given, makes the sets' copies.
    void MakeFile(const QString &file, const QStringList &ddl, bool inSets = true,
                  const QStringList &backupDdl = {}) {
        QStringList folders{dataPath};
        if (inSets)
            folders << dataPath + "LiveBac1/" << dataPath + "LiveBac2/";
        for (const QString &folder : folders) {
            QFile::remove(folder + file);
            auto db = SqliteDb::Open(folder + file, SqliteDb::OpenMode::Create);
            const bool set = folder != dataPath;
            for (const QString &sql : set && !backupDdl.isEmpty() ? backupDdl : ddl)
                db->Exec(sql);
        }
    }
    std::shared_ptr<SqliteDb> Source(const QString &file) {
        return SqliteDb::Open(dataPath + file);
    }
    std::shared_ptr<SqliteDb> Backup(const QString &file, int set = 1) {
        return SqliteDb::Open(dataPath + LiveBackup::SetFolder(int16_t(set)) + file);
    }
    void AddJobs(int from, int to, int changeFrom) {
        auto db = Source("Jobs.kv3");
        db->Begin();
        for (int i = from; i <= to; ++i)
            db->Execute("INSERT INTO Job VALUES (?, ?, ?, 12.5, 'old')",
                        {Value(i), Value(changeFrom + i - from), Value(QString("Req %1").arg(i))});
        db->Commit();
    }
    LiveBackup::PassResult Pass(int set = 1) {
        LiveBackup::PassHooks hooks;
        hooks.RowLimit = [this] { return rowLimit; };
        hooks.TableDone = [this](const QString &t, bool end) { reachedEnd[t] = end; };
        hooks.CancelRequested = [this] { return cancel && cancel(); };
        return LiveBackup::RunPass(int16_t(set), hooks);
    }
    int64_t Count(SqliteDb &db, const QString &table) {
        return db.Scalar("SELECT COUNT(*) FROM " + table).ToInt64();
    }
};

TEST_F(LiveBacTest, RowsGoOverInPassesOfTheLimitUntilTheTableIsComplete) {
    MakeFile("Jobs.kv3", {JobTable});
    AddJobs(1, 250, 1);
    for (auto [expected, complete] :
         std::vector<std::pair<int, bool>>{{100, false}, {200, false}, {250, true}}) {
        LiveBackup::PassResult r = Pass();
        EXPECT_EQ(r.End, LiveBackup::PassEnd::Normal);
        EXPECT_EQ(r.Complete, complete);
        EXPECT_EQ(reachedEnd["Job"], complete);
        EXPECT_EQ(Count(*Backup("Jobs.kv3"), "Job"), expected);
    }
    // The 24 newest are looked at again and passed over uncounted.
    EXPECT_TRUE(Pass().Complete);
    EXPECT_EQ(Count(*Backup("Jobs.kv3"), "Job"), 250);
    EXPECT_EQ(Count(*Backup("Jobs.kv3", 2), "Job"), 0);
}

TEST_F(LiveBacTest, ChangedRowsAreOverwrittenDeletedRowsStayAndOldFieldsAreNotCopied) {
    MakeFile("Jobs.kv3", {JobTable});
    AddJobs(1, 3, 10);
    ASSERT_TRUE(Pass().Complete);
    {
        auto src = Source("Jobs.kv3");
        src->Exec("UPDATE Job SET Requestor = 'Changed', ChangeNumber = 20, OldAmount = 99 WHERE "
                  "SerialNumber = 2");
        src->Exec("DELETE FROM Job WHERE SerialNumber = 1");
    }
    ASSERT_TRUE(Pass().Complete);
    auto bak = Backup("Jobs.kv3");
    SqliteResult rows =
        bak->Query("SELECT SerialNumber, ChangeNumber, Requestor, OldAmount, OLDNotes FROM Job "
                   "ORDER BY SerialNumber");
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.At(0, "Requestor").ToText(), "Req 1"); // deleted at the source, kept here
    EXPECT_EQ(rows.At(1, "Requestor").ToText(), "Changed");
    EXPECT_EQ(rows.At(1, "ChangeNumber").ToLong(), 20);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(rows.At(i, "OldAmount").IsNull());
        EXPECT_TRUE(rows.At(i, "OLDNotes").IsNull());
    }
}

TEST_F(LiveBacTest, CopiesAreMatchedByTheirKeyAndChangeValue) {
    MakeFile("Dests.kv3", {DestTable});
    MakeFile("Jobs.kv3", {JobTable});
    {
        // Two versions of one destination share their SerialNumber.
        auto dests = Source("Dests.kv3");
        dests->Exec("INSERT INTO Destination VALUES (1, 7, 1, 'First'), (2, 7, 2, 'Second')");
    }
    AddJobs(1, 3, 5);
    {
        // A copy without a change value is older than any; a newer copy is kept.
        auto bak = Backup("Jobs.kv3");
        bak->Exec(
            "INSERT INTO Job (SerialNumber, ChangeNumber, Requestor) VALUES (1, NULL, 'stale'), "
            "(2, 50, 'newer')");
    }
    ASSERT_TRUE(Pass().Complete);
    SqliteResult dests =
        Backup("Dests.kv3")->Query("SELECT Name FROM Destination ORDER BY IDSequence");
    ASSERT_EQ(dests.rows.size(), 2u);
    EXPECT_EQ(dests.At(1, "Name").ToText(), "Second");
    SqliteResult jobs =
        Backup("Jobs.kv3")->Query("SELECT Requestor FROM Job ORDER BY SerialNumber");
    ASSERT_EQ(jobs.rows.size(), 3u);
    EXPECT_EQ(jobs.At(0, "Requestor").ToText(), "Req 1");
    EXPECT_EQ(jobs.At(1, "Requestor").ToText(), "newer");
}

TEST_F(LiveBacTest, FilesAndFieldsOfAPass) {
    for (const char *f :
         {"Jobs.kv3", "chgnums.KV3", "ExternalJobs.kv3", "LinkedDB.kv3", "Notes.txt", "Dests.KV3"})
        QFile(dataPath + f).open(QIODevice::WriteOnly);
    EXPECT_EQ(LiveBackup::FilesToBackUp(dataPath), QStringList({"Dests.KV3", "Jobs.kv3"}));

    struct Case {
        const char *file, *table;
        QStringList columns;
        const char *change, *key;
    } cases[] = {
        {"Jobs.kv3", "Job", {"SerialNumber", "ChangeNumber"}, "ChangeNumber", "SerialNumber"},
        {"Prices.kv3", "ZoneGrid", {"SerNum", "ChgNum"}, "ChgNum", "SerNum"},
        {"Dests.kv3",
         "Destination",
         {"SerialNumber", "IDSequence", "ChangeNum"},
         "ChangeNum",
         "IDSequence"},
        {"DEFAULTS.KV3", "Version", {"VersionNum", "RecordNumber"}, "RecordNumber", "RecordNumber"},
        {"Defaults.kv3", "Default", {"serialnumber", "ChangeNumber"}, "ChangeNumber", ""},
    };
    for (const Case &c : cases) {
        LiveBackup::TableFields f = LiveBackup::FieldsOf(c.file, c.table, c.columns);
        EXPECT_EQ(f.ChangeField, c.change) << c.table;
        EXPECT_EQ(f.KeyField, c.key) << c.table;
    }
    EXPECT_FALSE(LiveBackup::IsCopiedField("oLdAmount"));
    EXPECT_TRUE(LiveBackup::IsCopiedField("Olive"));
    EXPECT_EQ(LiveBackup::MarkOf({}), -1);
    EXPECT_EQ(LiveBackup::MarkOf({9, 8, 4}), 4);
    EXPECT_EQ(LiveBackup::MarkOf({9, std::nullopt}), std::nullopt);
}

TEST_F(LiveBacTest, ATableWithoutKeyOrChangeFieldIsReportedAndPassedOver) {
    MakeFile("Jobs.kv3", {"CREATE TABLE Notes (Id LONG, ChangeNumber LONG)", JobTable});
    AddJobs(1, 2, 1);
    EXPECT_TRUE(Pass().Complete);
    EXPECT_EQ(dialogs->Messages(),
              QStringList{"Table Notes in Database Jobs.kv3 can't use Livebacs.  The Serial Number "
                          "field is '' and the "
                          "Change Number Field is 'ChangeNumber' - I'm skipping this one!"});
    EXPECT_EQ(Count(*Backup("Jobs.kv3"), "Job"), 2);
}

TEST_F(LiveBacTest, AFieldMissingInTheBackupStopsThePassNamingIt) {
    MakeFile("Jobs.kv3", {JobTable}, false);
    for (int set : {1, 2})
        SqliteDb::Open(dataPath + LiveBackup::SetFolder(int16_t(set)) + "Jobs.kv3",
                       SqliteDb::OpenMode::Create)
            ->Exec("CREATE TABLE Job (SerialNumber LONG, ChangeNumber LONG)");
    AddJobs(41, 42, 1);
    // A row the backup holds already is passed over without meeting the field.
    // (The older row 40 puts the mark at 0, so that row 41 is read again.)
    Backup("Jobs.kv3")->Exec("INSERT INTO Job VALUES (40, 0), (41, 1)");
    LiveBackup::PassResult r = Pass();
    EXPECT_EQ(r.End, LiveBackup::PassEnd::Stopped);
    EXPECT_FALSE(r.Complete);
    EXPECT_EQ(r.Message,
              "Error 3265 (Item not found in this collection.) has occured while copying field "
              "Requestor in record 42 in table 'Job'.  Stopping LiveBacs!");
    EXPECT_EQ(MSAccessLayerShared::DBHandles(1), nullptr); // nothing left open

    // Without its key field the backup cannot be searched: the first row to
    // copy names that field.
    auto bak = Backup("Jobs.kv3");
    bak->Exec("DROP TABLE Job");
    bak->Exec("CREATE TABLE Job (ChangeNumber LONG, Requestor TEXT(30))");
    bak.reset();
    EXPECT_EQ(Pass().Message,
              "Error 3265 (Item not found in this collection.) has occured while copying field "
              "SerialNumber in record 41 in table 'Job'.  Stopping LiveBacs!");
}

TEST_F(LiveBacTest, ABackupFileInUseElsewhereStopsThePass) {
    MakeFile("Jobs.kv3", {JobTable});
    AddJobs(1, 1, 1);
    auto other = Backup("Jobs.kv3");
    other->Exec("BEGIN IMMEDIATE");
    LiveBackup::PassResult r = Pass();
    other->Rollback();
    EXPECT_EQ(r.End, LiveBackup::PassEnd::Stopped);
    EXPECT_EQ(r.ErrorNumber, ErrNo::TableLocked);
    EXPECT_TRUE(r.Message.startsWith("Error 3260 (")) << r.Message.toStdString();
    EXPECT_TRUE(r.Message.endsWith(
        " has occured while copying record 0 in table 'Job'.  Stopping LiveBacs!"));
}

// A data file that another workstation keeps every reader out of, from
// before the pass or from the moment its table's turn comes, is no failure
// of the backup: the pass passes over it, names it and goes on with the
// other files, ending incomplete with nothing left open; the next pass, the
// file let go, completes it.
TEST_F(LiveBacTest, AFileHeldElsewhereIsPassedOverNamedAndCompletedByTheNextPass) {
    const struct Case {
        const char *name;
        bool atItsTable;
    } cases[] = {{"held before the pass", false}, {"held when its table's turn comes", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile("Clients.kv3",
                 {"CREATE TABLE Client (SerialNumber LONG, ChangeNumber LONG, FirmName TEXT(40))"});
        MakeFile("Jobs.kv3", {JobTable});
        Source("Clients.kv3")->Exec("INSERT INTO Client VALUES (1, 1, 'Fenwick'), (2, 2, 'Calder')");
        AddJobs(1, 3, 1);
        // Another workstation committing a write keeps every reader out.
        const std::shared_ptr<SqliteDb> other = Source("Clients.kv3");
        const auto hold = [&] { other->Exec("BEGIN EXCLUSIVE"); };
        if (!c.atItsTable)
            hold();
        LiveBackup::PassHooks hooks;
        hooks.TableStarted = [&](const QString &table) {
            if (c.atItsTable && table == "Client")
                hold();
        };
        hooks.TableDone = [this](const QString &t, bool end) { reachedEnd[t] = end; };
        reachedEnd.clear();
        logged.clear();
        const LiveBackup::PassResult r = LiveBackup::RunPass(1, hooks);
        const bool held = other->InTransaction();
        if (held)
            other->Rollback();
        EXPECT_TRUE(held);
        EXPECT_EQ(r.End, LiveBackup::PassEnd::Normal) << r.Message.toStdString();
        EXPECT_FALSE(r.Complete);
        EXPECT_EQ(r.HeldFiles, QStringList{"Clients.kv3"});
        EXPECT_EQ(Count(*Backup("Clients.kv3"), "Client"), 0);
        EXPECT_EQ(Count(*Backup("Jobs.kv3"), "Job"), 3);
        EXPECT_TRUE(reachedEnd["Job"]);
        if (c.atItsTable)
            EXPECT_FALSE(reachedEnd["Client"]);
        EXPECT_EQ(MSAccessLayerShared::DBHandles(1), nullptr); // nothing left open
        EXPECT_TRUE(dialogs->Messages().isEmpty());
        EXPECT_FALSE(logged.filter("Clients.kv3").isEmpty()) << logged.join(" | ").toStdString();

        const LiveBackup::PassResult next = Pass();
        EXPECT_EQ(next.End, LiveBackup::PassEnd::Normal);
        EXPECT_TRUE(next.Complete);
        EXPECT_TRUE(next.HeldFiles.isEmpty());
        EXPECT_EQ(Count(*Backup("Clients.kv3"), "Client"), 2);
    }
}

// A broken backup file is a real failure: it still stops the passes.
TEST_F(LiveBacTest, ABrokenBackupFileStopsThePass) {
    MakeFile("Jobs.kv3", {JobTable});
    AddJobs(1, 1, 1);
    QFile broken(dataPath + "LiveBac1/Jobs.kv3");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    const LiveBackup::PassResult r = Pass();
    EXPECT_EQ(r.End, LiveBackup::PassEnd::Stopped);
    EXPECT_TRUE(r.HeldFiles.isEmpty());
    EXPECT_TRUE(r.Message.endsWith("in table 'Job'.  Stopping LiveBacs!")) << r.Message.toStdString();
}

TEST_F(LiveBacTest, CancelStopsAfterTheCurrentRow) {
    // Rows that go in batches, and a table that would have gone over whole.
    for (const QStringList &ddl : {QStringList{JobTable}, QStringList{PlainJobTable, JobPrimary}}) {
        SCOPED_TRACE(ddl.join("; ").toStdString());
        MakeFile("Jobs.kv3", ddl);
        Source("Jobs.kv3")
            ->Exec("INSERT INTO Job (SerialNumber, ChangeNumber) VALUES (1, 1), (2, 2), (3, 3), "
                   "(4, 4), (5, 5), (6, 6), (7, 7), (8, 8), (9, 9), (10, 10)");
        int asked = 0;
        cancel = [&] { return ++asked == 3; };
        LiveBackup::PassResult r = Pass();
        EXPECT_EQ(r.End, LiveBackup::PassEnd::Cancelled);
        EXPECT_FALSE(r.Complete);
        EXPECT_EQ(Count(*Backup("Jobs.kv3"), "Job"), 3);
    }
}

// A first pass copies a table whole only when that gives exactly the rows
// and fields the row-by-row choice gives; the engine's whole copy keeps the
// source's row ids, which shows which way was taken.
TEST_F(LiveBacTest, AFirstPassCopiesATableWholeOnlyWhenThatCopiesTheChosenRows) {
    struct Case {
        const char *name;
        QStringList backupDdl;
        const char *atSource; // run at the source before the pass
        int64_t copied;
        bool whole;
    };
    const std::vector<Case> cases{
        {"every row numbered", {PlainJobTable, JobPrimary}, "", 50, true},
        {"a row without change value",
         {PlainJobTable, JobPrimary},
         "UPDATE Job SET ChangeNumber = NULL WHERE SerialNumber = 7",
         49,
         false},
        {"backup fields in another order",
         {"CREATE TABLE [Job] ([Requestor] TEXT(30), [ChangeNumber] LONG, [SerialNumber] LONG)",
          JobPrimary},
         "",
         50,
         false},
        {"key that may be taken twice", {PlainJobTable}, "", 50, false},
    };
    rowLimit = LiveBackup::NoDelaysRowLimit;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile("Jobs.kv3", {PlainJobTable, JobPrimary}, true, c.backupDdl);
        {
            // Row ids 1-10 and 21-60: not the ones a row-by-row copy gives.
            auto src = Source("Jobs.kv3");
            for (int i = 1; i <= 60; ++i)
                src->Execute("INSERT INTO Job VALUES (?, ?, ?)",
                             {Value(i), Value(100 + i), Value(QString("Req %1").arg(i))});
            src->Exec("DELETE FROM Job WHERE SerialNumber BETWEEN 11 AND 20");
            if (*c.atSource)
                src->Exec(c.atSource);
        }
        LiveBackup::PassResult r = Pass();
        ASSERT_EQ(r.End, LiveBackup::PassEnd::Normal) << r.Message.toStdString();
        EXPECT_TRUE(r.Complete);
        auto bak = Backup("Jobs.kv3");
        EXPECT_EQ(Count(*bak, "Job"), c.copied);
        EXPECT_EQ(bak->Scalar("SELECT Requestor FROM Job WHERE SerialNumber = 30").ToText(),
                  "Req 30");
        EXPECT_EQ(bak->Scalar("SELECT max(_rowid_) FROM Job").ToInt64() == 60, c.whole);
    }
}

TEST_F(LiveBacTest, CancelIsAskedAfterATableWithNothingToCopy) {
    MakeFile("Jobs.kv3",
             {JobTable, "CREATE TABLE JobStop (SerialNumber LONG, ChangeNumber LONG)"});
    Source("Jobs.kv3")->Exec("INSERT INTO JobStop VALUES (1, 1)");
    cancel = [] { return true; };
    LiveBackup::PassResult r = Pass();
    EXPECT_EQ(r.End, LiveBackup::PassEnd::Cancelled);
    EXPECT_FALSE(r.Complete);
    EXPECT_EQ(reachedEnd.count("JobStop"), 0u);
    EXPECT_EQ(Count(*Backup("Jobs.kv3"), "JobStop"), 0);
}

TEST_F(LiveBacTest, ARowTheBackupCannotTakeIsLoggedAndPassedOver) {
    // The unique value of a row deleted at the source comes back under
    // another key; the backup keeps the deleted row, so it cannot take the
    // new one. Every later row and pass must still go over.
    MakeFile("Jobs.kv3", {JobTable, "CREATE UNIQUE INDEX Job_Requestor ON Job (Requestor)"});
    AddJobs(1, 1, 1);
    ASSERT_TRUE(Pass().Complete);
    {
        auto src = Source("Jobs.kv3");
        src->Exec("DELETE FROM Job WHERE SerialNumber = 1");
        src->Exec("INSERT INTO Job VALUES (2, 5, 'Req 1', 0, NULL), (3, 6, 'Req 3', 0, NULL)");
    }
    for (int pass = 0; pass < 2; ++pass) {
        logged.clear();
        LiveBackup::PassResult r = Pass();
        EXPECT_EQ(r.End, LiveBackup::PassEnd::Normal) << r.Message.toStdString();
        EXPECT_TRUE(r.Complete);
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged[0].startsWith("Error 3022 ("));
        EXPECT_TRUE(logged[0].endsWith(
            " has occured while copying record 2 in table 'Job'.  Skipping this record!"));
    }
    SqliteResult rows =
        Backup("Jobs.kv3")->Query("SELECT SerialNumber FROM Job ORDER BY SerialNumber");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.At(1, "SerialNumber").ToLong(), 3);
}

TEST_F(LiveBacTest, AMissingSetIsCreatedAndThePassEndsIncomplete) {
    CreateDBs::CreateDatabases(0);
    QDir(dataPath + "LiveBac2").removeRecursively();
    {
        auto jobs = Source("Jobs.kv3");
        jobs->Exec("INSERT INTO Job (SerialNumber, ChangeNumber) VALUES (2026000001, 1)");
    }
    LiveBackup::PassResult first = Pass(2);
    EXPECT_EQ(first.End, LiveBackup::PassEnd::Normal);
    EXPECT_FALSE(first.Complete);
    EXPECT_TRUE(QFile::exists(dataPath + "LiveBac2/Jobs.kv3"));

    // The next pass fills the new files: every table of the real files,
    // Version rows by RecordNumber, built-in rows and the new job.
    LiveBackup::PassResult second = Pass(2);
    EXPECT_EQ(second.End, LiveBackup::PassEnd::Normal) << second.Message.toStdString();
    EXPECT_TRUE(second.Complete);
    EXPECT_EQ(Count(*Backup("Jobs.kv3", 2), "Job"), 1);
    EXPECT_EQ(Count(*Backup("Drivers.kv3", 2), "Driver"), Count(*Source("Drivers.kv3"), "Driver"));
}

// ---- A pass killed part-way ------------------------------------------------

// One whole batch and part of a second.
constexpr int KillRows = int(LiveBackup::BatchRows) + 15000;
constexpr int KillAfter = int(LiveBackup::BatchRows) + 5000;

// Run in a child process: a pass without limit that kills itself a moment
// after it began looking at the rows of its second batch, while it writes
// them.
TEST(LiveBacChild, PassThatKillsItself) {
    const QString dataPath = qEnvironmentVariable("QV_LIVEBAC_CHILD");
    if (dataPath.isEmpty())
        GTEST_SKIP() << "helper of LiveBacTest.KilledPassLeavesWholeFilesAndIsCompletedNext";
    KVTGlobals::DataPath = dataPath;
    MSAccessLayerShared::InitDataLayer();
    LiveBackup::PassHooks hooks;
    hooks.RowLimit = [] { return LiveBackup::NoDelaysRowLimit; };
    hooks.RowDone = [](const QString &, int32_t count) {
        if (count != KillAfter)
            return;
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::raise(SIGKILL);
        }).detach();
    };
    LiveBackup::RunPass(1, hooks);
    for (;;)
        Seams::Sleep(1000);
}

TEST_F(LiveBacTest, KilledPassLeavesWholeFilesAndIsCompletedNext) {
    struct Case {
        QStringList ddl;
        std::vector<int64_t> keptMayBe; // whole batches: the second only if committed in time
    };
    const std::vector<Case> cases{
        {{JobTable, JobPrimary}, {int64_t(LiveBackup::BatchRows), KillRows}},
        // Copied whole: all or nothing.
        {{PlainJobTable, JobPrimary}, {0, KillRows}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ddl.join("; ").toStdString());
        MakeFile("Jobs.kv3", c.ddl);
        {
            auto src = Source("Jobs.kv3");
            src->Begin();
            for (int i = 1; i <= KillRows; ++i)
                src->Execute("INSERT INTO Job (SerialNumber, ChangeNumber, Requestor) "
                             "VALUES (?, ?, 'Req')",
                             {Value(i), Value(i)});
            src->Commit();
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QV_LIVEBAC_CHILD", dataPath);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=LiveBacChild.PassThatKillsItself"});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

        {
            auto bak = Backup("Jobs.kv3");
            EXPECT_EQ(bak->Scalar("PRAGMA integrity_check").ToText(), "ok");
            const int64_t kept = Count(*bak, "Job");
            EXPECT_TRUE(kept == c.keptMayBe[0] || kept == c.keptMayBe[1]) << kept;
        }
        rowLimit = LiveBackup::NoDelaysRowLimit;
        LiveBackup::PassResult r = Pass();
        ASSERT_EQ(r.End, LiveBackup::PassEnd::Normal) << r.Message.toStdString();
        EXPECT_TRUE(r.Complete);
        auto bak = Backup("Jobs.kv3");
        EXPECT_EQ(bak->Scalar("PRAGMA integrity_check").ToText(), "ok");
        EXPECT_EQ(Count(*bak, "Job"), KillRows);
        EXPECT_EQ(bak->Scalar("SELECT COUNT(DISTINCT SerialNumber) FROM Job").ToInt64(),
                  KillRows);
    }
}

} // namespace
