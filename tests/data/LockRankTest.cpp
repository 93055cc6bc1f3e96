// The one order in which every connection reaches the data files: attaching
// out of it fails at once, the linked connection keeps it whatever order its
// links were made in, a read transaction keeps it, a recordset's table
// lookup asks only the table's own file, and a busy wait inside an open
// write neither runs window events nor asks.
#include "DataAccessFixture.h"
#include "data/DBStructure.h"
#include "data/DataFileRank.h"
#include "data/HeldFile.h"
#include "data/WriteTransaction.h"
#include "platform/EndProgram.h"
#include "platform/OpenWrites.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
struct LockRankTest : LookupsDataTest {
    // A connection of another workstation holding a file so that no one
    // else may even read it, as a write that is committing does.
    std::shared_ptr<SqliteDb> HoldExclusively(const QString &file) {
        auto db = File(file);
        db->Exec("BEGIN EXCLUSIVE");
        return db;
    }
    static QStringList FileNames(SqliteDb &db) {
        QStringList names;
        for (const auto &[schema, path] : db.Files())
            names << QFileInfo(path).fileName();
        return names;
    }
    std::shared_ptr<SqliteDb> Linked() {
        return MSAccessLayerShared::OpenLinkedConnection(MSAccessLayerShared::LinkedDBPath());
    }
};

// Files named relative to the data folder. A file elsewhere (a backup set's
// copy, a copy being compared) is outside the rank whatever its name; the
// data folder reached another way is the data folder still.
TEST_F(LockRankTest, AFileAttachedOutOfRankIsRefusedAtOnce) {
    struct Case {
        const char *main;
        std::vector<const char *> attached;
        bool refused;
    };
    const Case cases[] = {
        {"Jobs.kv3", {"Invoices.kv3", "ChgNums.kv3"}, false},
        {"Invoices.kv3", {"Jobs.kv3"}, true},
        {"Defaults.kv3", {"ChgNums.kv3"}, false},
        {"ChgNums.kv3", {"Defaults.kv3"}, true},
        {"Jobs.kv3", {"SchdJobs.kv3", "ExternalJobs.kv3", "ChgNums.kv3"}, false},
        {"Jobs.kv3", {"ExternalJobs.kv3", "SchdJobs.kv3"}, true},
        {"Clients.kv3", {"Clients.kv3"}, true},
        {"LiveBac1/Jobs.kv3", {"Jobs.kv3"}, false},
        {"Jobs.kv3", {"LiveBac1/Jobs.kv3"}, false},
        {"Compare/ChgNums.kv3", {"Jobs.kv3", "ChgNums.kv3"}, false},
        {"Invoices.kv3", {"LiveBac1/Jobs.kv3", "Compare/Invoices.kv3"}, false},
        {"Invoices.kv3", {"LiveBac1/../Jobs.kv3"}, true},
        {"Invoices.kv3", {"Linked/Jobs.kv3"}, true},
    };
    for (const char *copies : {"LiveBac1/", "Compare/"}) {
        QDir().mkpath(dataPath + copies);
        DBDefinition::CreateDatabasesAt(dataPath + copies);
    }
    ASSERT_TRUE(QFile::link(dataDir.path(), dataPath + "Linked"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.main);
        auto db = SqliteDb::Open(DataFile(c.main));
        bool refused = false;
        for (const char *file : c.attached) {
            const QString name = QFileInfo(file).fileName();
            try {
                db->Attach(DataFile(file), QFileInfo(file).completeBaseName() + "X");
            } catch (const DataError &e) {
                refused = true;
                EXPECT_TRUE(e.Description.contains(name)) << e.Description.toStdString();
                // Nothing was attached by the refused call.
                EXPECT_FALSE(FileNames(*db).mid(1).contains(name));
            }
        }
        EXPECT_EQ(refused, c.refused);
    }
}

TEST_F(LockRankTest, TheLinkedConnectionAttachesInRankWithTheCounterFileLast) {
    // Links made in an order of their own, the counter file among the first.
    QFile::remove(MSAccessLayerShared::LinkedDBPath());
    MakeLinkedDB({{"ChgNum", "ChgNums.kv3"},
                  {"Default", "Defaults.kv3"},
                  {"Invoice", "Invoices.kv3"},
                  {"ExternalJob", "ExternalJobs.kv3"},
                  {"Job", "Jobs.kv3"},
                  {"Priority", "Prices.kv3"}});
    auto db = Linked();
    EXPECT_EQ(FileNames(*db),
              QStringList({"LinkedDB.kv3", "Jobs.kv3", "Invoices.kv3", "Prices.kv3",
                           "Defaults.kv3", "ExternalJobs.kv3", "ChgNums.kv3"}));
    EXPECT_EQ(DataFileRank::Files().last(), "ChgNums.kv3");
}

TEST_F(LockRankTest, AReadTransactionThatTakesAFileBelowOneItHoldsFails) {
    auto db = Linked();
    db->Begin(false);
    db->Query("SELECT * FROM Job");
    db->Query("SELECT * FROM Priority"); // Prices.kv3 ranks after Jobs.kv3
    db->Query("SELECT * FROM Job");      // held already
    db->Commit();

    db->Begin(false);
    db->Query("SELECT * FROM Priority");
    try {
        db->Query("SELECT * FROM Job");
        ADD_FAILURE() << "Jobs.kv3 taken after Prices.kv3";
    } catch (const DataError &e) {
        EXPECT_TRUE(e.Description.contains("Jobs.kv3")) << e.Description.toStdString();
    }
    db->Rollback();
}

// A setting read and written back through the linked connection while
// another workstation keeps every reader out of Jobs.kv3: the table lookup
// asks only Defaults.kv3, so nothing waits on the job file.
TEST_F(LockRankTest, ARecordsetLooksItsTableUpInItsOwnFileAlone) {
    auto db = Linked();
    db->Query("SELECT COUNT(*) FROM [Default]"); // every file's schema read once
    auto held = HoldExclusively("Jobs.kv3");
    db->SetBusyTimeout(50);
    Recordset rs;
    rs.Open(db, "SELECT * FROM [Default] WHERE Keyword = 'RANKTEST'");
    EXPECT_EQ(rs.UpdatableTable(), "Default");
    rs.AddNew();
    rs.SetField("Keyword", Value("RANKTEST"));
    rs.SetField("Index", Value::Integer(0));
    rs.SetField("Text", Value("1"));
    rs.SetField("SerialNumber", Value::Long(999));
    rs.Update();
    rs.Close();
    held->Rollback();
    EXPECT_EQ(Rows("Defaults.kv3", "SELECT Text FROM [Default] WHERE Keyword = 'RANKTEST'")
                  .rows.size(),
              1u);
}

// Another workstation keeps readers out of Defaults.kv3 while this thread
// holds a write open and reads a setting: the read waits the usual busy time
// with no window event and no box, then the lock error reaches the caller,
// whose write is rolled back; the program goes on. The open-writes report
// names every file the write holds, the counter file too.
TEST_F(LockRankTest, ABusyWaitInsideAnOpenWriteNeitherRunsEventsNorAsks) {
    QStringList reported;
    const auto previous = OpenWrites::SetHandler(
        [&](const QString &what, const QStringList &files) { reported << what + " @ " + files.join(","); });
    Recordset warm;
    MSAccessLayerShared::OpenLinkedRS(warm, "SELECT * FROM [Default] WHERE 0");
    warm.Close();
    auto held = HoldExclusively("Defaults.kv3");

    auto write = SqliteDb::Open(DataFile("Jobs.kv3"));
    write->Attach(DataFile("Invoices.kv3"), "Invoices");
    {
        WriteTransaction tx(*write, WithCounters{});
        write->Execute("UPDATE Invoices.Invoice SET ChangeNumber = ChangeNumber");
        write->Execute("UPDATE main.Job SET ChangeNumber = ChangeNumber");
        MSAccessLayerShared::TakeChangeNumbersIn(*write, 101, 1);
        QStringList files = OpenWrites::Held();
        files.sort();
        EXPECT_EQ(files, QStringList({"ChgNums.kv3", "Invoices.kv3", "Jobs.kv3"}));
        Recordset rs;
        try {
            MSAccessLayerShared::OpenLinkedRS(rs, "SELECT * FROM [Default]");
            ADD_FAILURE() << "read a file held exclusively elsewhere";
        } catch (const DataError &e) {
            EXPECT_EQ(e.Number, ErrNo::TableLocked);
        } catch (const ProgramEnded &e) {
            ADD_FAILURE() << "ended: " << e.Text.toStdString();
        }
    }
    held->Rollback();
    OpenWrites::SetHandler(previous);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
    EXPECT_TRUE(OpenWrites::Held().isEmpty());
}

// Inside a read transaction on the shared connection a statement that meets
// a held file, or that would take a file below one the read holds, fails
// its step: one try for the busy time, no window event, no box, and never
// the end of the program.
TEST_F(LockRankTest, AReadTransactionsStepFailsWithoutEventsBoxesOrTheEnd) {
    struct Case {
        const char *name;
        const char *held;  // held elsewhere, or none
        const char *first; // read first in the transaction
        const char *sql;
        bool lockError; // else the rank refusal
    };
    const Case cases[] = {
        {"a held file", "Defaults.kv3", "SELECT * FROM Job", "SELECT * FROM [Default]", true},
        {"a file below one held", nullptr, "SELECT * FROM Priority", "SELECT * FROM Job", false},
    };
    QStringList reported;
    const auto previous =
        OpenWrites::SetHandler([&](const QString &what, const QStringList &files) {
            reported << what + " @ " + files.join(",");
        });
    int events = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++events; });
    tick.start(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recordset warm;
        MSAccessLayerShared::OpenLinkedRS(warm, "SELECT * FROM [Default] WHERE 0");
        warm.Close();
        std::shared_ptr<SqliteDb> held;
        if (c.held)
            held = HoldExclusively(c.held);
        auto &linked = MSAccessLayerShared::LinkedDBConnection();
        linked->SetBusyTimeout(50);
        dialogs->answers.assign(3, Msg::No);
        linked->Begin(false);
        linked->Query(c.first);
        events = 0;
        Recordset rs;
        try {
            MSAccessLayerShared::OpenLinkedRS(rs, c.sql);
            ADD_FAILURE() << "read " << c.sql;
        } catch (const DataError &e) {
            EXPECT_EQ(HeldFile::IsHeld(e), c.lockError) << e.Description.toStdString();
            EXPECT_EQ(IsOutOfRank(e), !c.lockError) << e.Description.toStdString();
        } catch (const ProgramEnded &e) {
            ADD_FAILURE() << "ended: " << e.Text.toStdString();
        }
        EXPECT_EQ(events, 0);
        EXPECT_TRUE(linked->InTransaction());
        linked->Rollback();
        if (held)
            held->Rollback();
        linked->SetBusyTimeout(SqliteDb::DefaultBusyTimeoutMs);
    }
    OpenWrites::SetHandler(previous);
    EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
    EXPECT_TRUE(dialogs->prompts.empty()) << dialogs->Messages().join("\n").toStdString();
}

// A read that must see two files at one moment meets a file held
// elsewhere: it is rolled back whole, the wait is shown naming the file
// with window events running, and the read runs again from its start once
// the file is free; or, when the person stops waiting, the lock error names
// the file, nothing left open.
TEST_F(LockRankTest, AReadTransactionWaitsForAHeldFileWithNothingOpen) {
    for (const bool keptHeld : {false, true}) {
        SCOPED_TRACE(keptHeld ? "the person stops waiting" : "the file is let go");
        QStringList reported;
        const auto previous =
            OpenWrites::SetHandler([&](const QString &what, const QStringList &files) {
                reported << what + " @ " + files.join(",");
            });
        auto db = Linked();
        db->SetBusyTimeout(50);
        auto held = HoldExclusively("Defaults.kv3");
        QStringList shown;
        HeldFile::ShowsWait showsWait([&](const QString &file) -> std::shared_ptr<void> {
            shown << QFileInfo(file).fileName();
            EXPECT_FALSE(db->InTransaction());
            return nullptr;
        });
        // Window events run only while nothing is open; the holder lets go
        // from one of them, unless the person is to stop waiting.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            EXPECT_FALSE(db->InTransaction());
            if (!keptHeld)
                held->Rollback();
        });
        tick.start(0);
        dialogs->answers.assign(1, Msg::No);
        int runs = 0;
        int64_t settings = -1;
        try {
            MSAccessLayerShared::RunReadTransaction(*db, [&] {
                ++runs;
                db->Scalar("SELECT count(*) FROM Job");
                settings = db->Scalar("SELECT count(*) FROM [Default]").ToInt64();
            });
            EXPECT_FALSE(keptHeld) << "read a file held throughout";
            EXPECT_EQ(runs, 2);
            EXPECT_GE(settings, 0);
        } catch (const DataError &e) {
            EXPECT_TRUE(keptHeld) << e.Description.toStdString();
            EXPECT_TRUE(HeldFile::IsHeld(e));
            EXPECT_EQ(e.Source, "Defaults.kv3");
            ASSERT_EQ(dialogs->prompts.size(), 1u);
            EXPECT_TRUE(dialogs->prompts[0].text.contains("Defaults.kv3"))
                << dialogs->prompts[0].text.toStdString();
        }
        tick.stop();
        held->Rollback();
        EXPECT_EQ(shown, QStringList({"Defaults.kv3"}));
        EXPECT_FALSE(db->InTransaction());
        OpenWrites::SetHandler(previous);
        EXPECT_TRUE(reported.isEmpty()) << reported.join("\n").toStdString();
        dialogs->prompts.clear();
    }
}
} // namespace
