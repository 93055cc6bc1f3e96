// A data file held by another workstation, named: a write that fails on
// one names the first file it reached that is still held, and a step that
// shows its wait is shown it before the write waits.
#include "data/HeldFile.h"
#include "data/DataAccessFixture.h"
#include "data/Recordset.h"
#include "data/WriteTransaction.h"
#include "platform/OpenWrites.h"
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <optional>

namespace {
struct HeldFileTest : LookupsDataTest {
    // A write on Invoices.kv3 with Clients.kv3 attached, and the counter
    // file attached last by its begin; it waits wait ms for a held file.
    std::shared_ptr<SqliteDb> InvoiceWrite(int wait) const {
        auto db = SqliteDb::Open(DataFile("Invoices.kv3"), SqliteDb::OpenMode::Existing, wait);
        db->Attach(DataFile("Clients.kv3"), "Clients");
        return db;
    }
    // Other workstations holding files: each a write of its own, or one
    // committing there, which keeps even readers out (Exclusive).
    std::vector<std::shared_ptr<SqliteDb>> Hold(const std::vector<QString> &files,
                                                bool Exclusive = false) const {
        std::vector<std::shared_ptr<SqliteDb>> held;
        for (const QString &file : files) {
            held.push_back(File(file));
            held.back()->Exec(Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
        }
        return held;
    }
    // The lock error of a counted write begun on db (a failure of the test
    // when it begins).
    static DataError BeginRefused(SqliteDb &db) {
        try {
            WriteTransaction tx(db, WithCounters{});
        } catch (const DataError &e) {
            EXPECT_EQ(e.Number, ErrNo::TableLocked);
            return e;
        }
        ADD_FAILURE() << "the write began";
        return DataError(0, QString());
    }
};
} // namespace

TEST_F(HeldFileTest, AFailedWriteNamesTheFirstFileItReachedThatIsStillHeld) {
    struct Case {
        std::vector<QString> held;
        const char *named;
        bool exclusive = false;
    } cases[] = {
        {{"ChgNums.kv3"}, "the counter file (ChgNums.kv3)"},
        {{"ChgNums.kv3", "Clients.kv3"}, "the data file Clients.kv3"},
        {{"Invoices.kv3", "ChgNums.kv3"}, "the data file Invoices.kv3"},
        // The begin cannot even attach the counter file.
        {{"ChgNums.kv3"}, "the counter file (ChgNums.kv3)", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        const auto held = Hold(c.held, c.exclusive);
        auto db = InvoiceWrite(50);
        const DataError e = BeginRefused(*db);
        EXPECT_EQ(e.Description, QString("Another workstation is holding %1.  Nothing was "
                                         "written.  Please try again in a moment.")
                                     .arg(c.named));
        EXPECT_EQ(HeldFile::Message("The invoice was not saved", e),
                  QString("The invoice was not saved: another workstation is holding "
                          "%1.\r\nNothing was written; what you typed is still here.  "
                          "Please try again in a moment.")
                      .arg(c.named));
        EXPECT_FALSE(db->InTransaction());
        EXPECT_TRUE(OpenWrites::Held().isEmpty());
    }
    // Let go by all, nothing is found held; the engine's lock error never
    // named gives no name either.
    EXPECT_EQ(HeldFile::FindHeld(HeldFile::FilesOf(*InvoiceWrite(50))), QString());
    EXPECT_EQ(HeldFile::Message("The job was not saved",
                                DataError(ErrNo::TableLocked,
                                          "Couldn't update; currently locked. database is locked")),
              "The job was not saved: another workstation is holding a data file.\r\nNothing was "
              "written; what you typed is still here.  Please try again in a moment.");
}

// A write refused while this thread holds the counter file in a write of
// its own is held up by this program, not another workstation: the refusal
// keeps its own words, and nothing is shown.
TEST_F(HeldFileTest, AWriteRefusedWhileThisThreadHoldsAWriteIsNotBlamedOnAnotherWorkstation) {
    int shows = 0;
    HeldFile::ShowsWait step([&](const QString &) -> std::shared_ptr<void> {
        ++shows;
        return nullptr;
    });
    auto first = InvoiceWrite(50);
    WriteTransaction holding(*first, WithCounters{});
    const DataError e = BeginRefused(*InvoiceWrite(50));
    EXPECT_FALSE(e.Description.contains("Another workstation")) << e.Description.toStdString();
    EXPECT_EQ(HeldFile::Message("The invoice was not saved", e),
              "The invoice was not saved: " + e.Description +
                  "\r\nNothing was written; what you typed is still here.");
    EXPECT_EQ(shows, 0);
}

// Under a step that shows its wait, a begin that meets the counter file
// held shows it first, holding nothing of its own meanwhile, and drops
// what it showed once the wait is over; a begin that meets no held file
// shows nothing.
TEST_F(HeldFileTest, AStepThatShowsItsWaitIsShownTheHeldFileBeforeTheWriteWaits) {
    QStringList shown;
    bool dropped = false;
    std::vector<std::shared_ptr<SqliteDb>> held;
    HeldFile::ShowsWait step([&](const QString &file) -> std::shared_ptr<void> {
        shown << QFileInfo(file).fileName() + (OpenWrites::Held().isEmpty() ? "" : " (held here)");
        held.clear(); // the other workstation lets go during the wait
        return std::shared_ptr<void>(nullptr, [&](void *) { dropped = true; });
    });
    {
        auto db = InvoiceWrite(5000);
        WriteTransaction tx(*db, WithCounters{});
        EXPECT_TRUE(shown.isEmpty());
    }
    held = Hold({"ChgNums.kv3"});
    auto db = InvoiceWrite(5000);
    WriteTransaction tx(*db, WithCounters{});
    EXPECT_EQ(shown, QStringList{"ChgNums.kv3"});
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(db->InTransaction());
}

// A number taken in a transaction of its own (a stop's serial reserved
// while a job is edited) that meets the counter file held waits as every
// write waits: the wait shown and the keep-trying question name the file,
// and No gives the take up, nothing taken, the file named.
TEST_F(HeldFileTest, ANumberTakenOnItsOwnWaitsOutAHeldCounterFileAsAWriteDoes) {
    QStringList shown;
    HeldFile::ShowsWait step([&](const QString &waited) -> std::shared_ptr<void> {
        shown << QFileInfo(waited).fileName();
        return nullptr;
    });
    dialogs->answers = {Msg::No};
    const auto held = Hold({"ChgNums.kv3"});
    std::optional<DataError> givenUp;
    try {
        MSAccessLayerShared::ReserveSerialNumbers(122, 1);
    } catch (const DataError &e) {
        givenUp = e;
    }
    ASSERT_TRUE(givenUp.has_value()) << "a number was taken";
    EXPECT_TRUE(givenUp->Description.contains("ChgNums.kv3")) << givenUp->Description.toStdString();
    EXPECT_EQ(shown, QStringList{"ChgNums.kv3"});
    EXPECT_EQ(dialogs->Messages(), QStringList{HeldFile::KeepTryingText("ChgNums.kv3")});
}

// A read of a connection the data layer hands to the windows (the linked
// connection, a numbered database), outside any transaction, that meets a
// file another workstation keeps every reader out of waits as every step
// waits: the wait shown and the keep-trying question name the file, and No
// gives the read up with the lock error named for it. The linked
// connection's first opening names the held file it attaches the same way.
TEST_F(HeldFileTest, AReadOrAnOpeningGivenUpOnAHeldFileNamesIt) {
    using namespace MSAccessLayerShared;
    const auto linked = [] {
        OpenJetConnection(LinkedDBConnection(), LinkedDBPath());
        LinkedDBConnection()->SetBusyTimeout(100); // the rule is the same
        return LinkedDBConnection();
    };
    const struct Case {
        const char *name;
        const char *held;
        std::function<void()> ready; // before the file is held
        std::function<void()> read;
    } cases[] = {
        {"rows of the linked connection", "SchdJobs.kv3", [&] { linked(); },
         [] { LinkedDBConnection()->Query("SELECT SerialNumber FROM ScheduledJob"); }},
        {"a value of the linked connection", "Invoices.kv3", [&] { linked(); },
         [] { LinkedDBConnection()->Scalar("SELECT COUNT(*) FROM Invoice"); }},
        {"a recordset opened on the linked connection", "Clients.kv3", [&] { linked(); },
         [] {
             Recordset rs;
             rs.Open(LinkedDBConnection(), "SELECT * FROM Client", {},
                     Recordset::CursorType::Static, Recordset::LockType::ReadOnly);
         }},
        {"a numbered database", "Clients.kv3",
         [] { DBHandles(MSAccessLayerKVT::OpenDB(105))->SetBusyTimeout(100); },
         [] { DBHandles(MSAccessLayerKVT::OpenDB(105))->Query("SELECT * FROM Client"); }},
        {"the linked connection's first opening", "Jobs.kv3",
         [] { CloseJetConnection(LinkedDBConnection()); },
         [] { OpenJetConnection(LinkedDBConnection(), LinkedDBPath()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QString::fromLatin1(c.held);
        c.ready();
        QStringList shown;
        HeldFile::ShowsWait step([&](const QString &waited) -> std::shared_ptr<void> {
            shown << QFileInfo(waited).fileName();
            return nullptr;
        });
        dialogs->prompts.clear();
        dialogs->answers = {Msg::No};
        const auto held = Hold({file}, true);
        std::optional<DataError> givenUp;
        try {
            c.read();
        } catch (const DataError &e) {
            givenUp = e;
        }
        if (!givenUp) {
            ADD_FAILURE() << "the read went through";
            continue;
        }
        EXPECT_TRUE(HeldFile::NamesFile(*givenUp)) << givenUp->Description.toStdString();
        EXPECT_EQ(givenUp->Source, file);
        EXPECT_EQ(shown, QStringList{file});
        EXPECT_EQ(dialogs->Messages(), QStringList{HeldFile::KeepTryingText(file)});
    }
}

// Inside a transaction the read is one try: nobody is asked and nothing
// waits while the transaction holds its files; the caller rolls back.
TEST_F(HeldFileTest, AReadInsideATransactionIsOneTry) {
    using namespace MSAccessLayerShared;
    OpenJetConnection(LinkedDBConnection(), LinkedDBPath());
    DbPtr conn = LinkedDBConnection();
    conn->SetBusyTimeout(100);
    QStringList shown;
    HeldFile::ShowsWait step([&](const QString &waited) -> std::shared_ptr<void> {
        shown << QFileInfo(waited).fileName();
        return nullptr;
    });
    conn->Begin(false);
    conn->Query("SELECT COUNT(*) FROM Job");
    const auto held = Hold({"SchdJobs.kv3"}, true);
    EXPECT_THROW(conn->Query("SELECT COUNT(*) FROM ScheduledJob"), DataError);
    conn->Rollback();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(dialogs->prompts.empty());
}

// A step run by a window event while another step waits out a held file is
// a whole step of its own: it tries the file once, quickly, and is given up
// with the file named; it never waits or asks inside the wait, nor holds
// the window thread, so the outer wait keeps polling and sees its Cancel at
// the next poll.
TEST_F(HeldFileTest, AStepRunDuringAnotherWaitTriesOnceAndIsGivenUpNamed) {
    using namespace MSAccessLayerShared;
    OpenJetConnection(LinkedDBConnection(), LinkedDBPath());
    // The connection keeps its own busy time: the window thread must not
    // stand still for it.
    DbPtr conn = LinkedDBConnection();
    const auto jobs = SqliteDb::Open(DataFile("Jobs.kv3"), SqliteDb::OpenMode::Existing,
                                     SqliteDb::DefaultBusyTimeoutMs);
    const auto jobsWrite = [&] { WriteTransaction tx(*jobs); };
    const struct Inner {
        const char *name;
        std::function<void()> step;
    } inners[] = {
        {"a read of the linked connection", [&] { conn->Query("SELECT COUNT(*) FROM Job"); }},
        {"a read transaction",
         [&] { RunReadTransaction(*conn, [&] { conn->Query("SELECT COUNT(*) FROM Job"); }); }},
        {"a write", jobsWrite},
    };
    for (const Inner &c : inners) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        bool cancelled = false;
        HeldFile::ShowsWait step(
            [&](const QString &) -> std::shared_ptr<void> {
                ++shown;
                return nullptr;
            },
            [&] { return cancelled; });
        dialogs->prompts.clear();
        // The outer wait's own question, should it come first: keep trying.
        dialogs->answers.assign(1000, Msg::Yes);
        const auto held = Hold({"Jobs.kv3"}, true);
        std::vector<DataError> inner;
        int ticksAfterCancel = 0;
        QTimer ticks;
        ticks.setInterval(100);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (cancelled) {
                ++ticksAfterCancel;
                return;
            }
            try {
                c.step();
                ADD_FAILURE() << "the inner step went through";
            } catch (const DataError &e) {
                inner.push_back(e);
            }
            // The person presses Cancel after a few ticks.
            cancelled = inner.size() >= 4;
        });
        ticks.start();
        std::optional<DataError> outer;
        try {
            conn->Query("SELECT COUNT(*) FROM Job");
        } catch (const DataError &e) {
            outer = e;
        }
        ticks.stop();
        ASSERT_TRUE(outer.has_value());
        EXPECT_TRUE(HeldFile::NamesFile(*outer)) << outer->Description.toStdString();
        EXPECT_EQ(outer->Source, "Jobs.kv3");
        EXPECT_EQ(shown, 1) << "one wait, never a second inside it";
        for (const QString &asked : dialogs->Messages())
            EXPECT_EQ(asked, HeldFile::KeepTryingText("Jobs.kv3")) << "asked inside the wait";
        EXPECT_EQ(inner.size(), 4u);
        for (const DataError &e : inner) {
            EXPECT_TRUE(HeldFile::NamesFile(e)) << e.Description.toStdString();
            EXPECT_EQ(e.Source, "Jobs.kv3");
        }
        EXPECT_LE(ticksAfterCancel, 1) << "the Cancel was seen at the next poll";
    }
}
