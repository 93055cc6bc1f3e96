// The ADO-style path: the shared linked connection, the six modes, the
// waiting on a busy file and the errors that end the program.
#include "DataAccessFixture.h"
#include "data/HeldFile.h"
#include "data/OpenConnections.h"
#include <QFile>
#include <unistd.h>

using namespace MSAccessLayerShared;
using Cursor = Recordset::CursorType;
using Lock = Recordset::LockType;

namespace {
// Four linked tables lie in three data files, since Job and JobStop share Jobs.kv3. The tests rely
// on the single job 7 of Ann and on the one TaxRate setting.
struct AdoPathTest : DataAccessTest {
    void SetUp() override {
        DataAccessTest::SetUp();
        MakeFile(DataFile("Jobs.kv3"), {"CREATE TABLE Job (SerialNumber LONG, Caller TEXT(20))",
                                        "CREATE TABLE JobStop (SerialNumber LONG, JobNumber LONG)",
                                        "INSERT INTO Job VALUES (7, 'Ann')"});
        MakeFile(DataFile("Defaults.kv3"),
                 {"CREATE TABLE [Default] (Keyword TEXT(10), [Index] INTEGER, [Text] MEMO TEXT)",
                  "INSERT INTO [Default] VALUES ('TaxRate', 0, '7.5')"});
        MakeChgNums();
        MakeLinkedDB({{"Job", "Jobs.kv3"},
                      {"JobStop", "Jobs.kv3"},
                      {"Default", "Defaults.kv3"},
                      {"ChgNum", "ChgNums.kv3"}});
    }
};
} // namespace

// The order of the rules shows in the rows: locked wins over read-only and forward-only; a
// forward-only cursor is given only when the recordset is read-only too; batch changes the lock
// only when writing is allowed. Locked together with batch is not in the table because it ends the
// program, as the next test shows.
TEST_F(AdoPathTest, ModeTable) {
    struct Case {
        bool locked, batch, readOnly, forwardOnly;
        Cursor cursor;
        Lock lock;
    } cases[] = {
        {true, false, false, false, Cursor::Static, Lock::Pessimistic},
        {true, false, true, true, Cursor::Static, Lock::Pessimistic},
        {false, false, true, true, Cursor::ForwardOnly, Lock::ReadOnly},
        {false, true, true, true, Cursor::ForwardOnly, Lock::ReadOnly},
        {false, true, true, false, Cursor::Static, Lock::ReadOnly},
        {false, false, true, false, Cursor::Static, Lock::ReadOnly},
        {false, true, false, true, Cursor::Static, Lock::BatchOptimistic},
        {false, false, false, true, Cursor::Static, Lock::Optimistic},
        {false, false, false, false, Cursor::Static, Lock::Optimistic},
    };
    for (auto &c : cases) {
        Recordset rs;
        OpenLinkedRS(rs, "SELECT * FROM Job", {}, c.locked, c.batch, c.readOnly, c.forwardOnly);
        // The four flags are printed on a failure, since the loop alone would not tell which case
        // went wrong.
        EXPECT_EQ(rs.Cursor(), c.cursor) << c.locked << c.batch << c.readOnly << c.forwardOnly;
        EXPECT_EQ(rs.Lock(), c.lock) << c.locked << c.batch << c.readOnly << c.forwardOnly;
    }
    EXPECT_TRUE(AdoModeOf(true, false, false, false).serverSide);
}

// The table Nowhere doesn't exist, so a query sent to the engine would end with a different error.
// Getting the internal error shows that the flags are checked first.
TEST_F(AdoPathTest, LockedWithBatchIsAnInternalErrorBeforeAnyQuery) {
    Recordset rs;
    DbPtr conn;
    EXPECT_EQ(EndedWith([&] {
                  OpenJetADO_RS(rs, "SELECT * FROM Nowhere", true, true, false, false, conn);
              }),
              "Internal Software Error #149238");
    EXPECT_FALSE(rs.IsOpen());
}

// Calls without a source and with an empty connection pointer are all given the one shared
// connection, and through it tables of different data files can be read and written.
TEST_F(AdoPathTest, SharedConnectionReachesEveryLinkedTable) {
    Recordset a, b;
    DbPtr c1, c2;
    OpenJetADO_RS(a, "SELECT * FROM Job", false, false, false, false, c1);
    OpenJetADO_RS(b, "SELECT [Text] FROM [Default] WHERE Keyword = ?", false, false, true, false,
                  c2, QString(), {Value("TaxRate")});
    EXPECT_EQ(c1, c2);
    EXPECT_EQ(c1, LinkedDBConnection());
    EXPECT_EQ(b.Field("Text").ToText(), "7.5");
    a.Edit();
    a.SetField("Caller", "Bea");
    a.Update();
    // Read back through a separate connection on the data file itself, so the change is seen to
    // have reached Jobs.kv3 and not just the recordset.
    auto jobs = SqliteDb::Open(DataFile("Jobs.kv3"));
    EXPECT_EQ(jobs->Scalar("SELECT Caller FROM Job").ToText(), "Bea");

    // A closed shared connection is opened again by the next call.
    CloseJetConnection(LinkedDBConnection());
    // Closing takes the connection away from everyone who shares it: the recordset opened on it
    // earlier is closed as well.
    EXPECT_FALSE(LinkedDBConnection());
    EXPECT_FALSE(a.IsOpen());
    DbPtr c3;
    Recordset c;
    // The pointer is empty and the shared connection gone, so this call has to open a new one
    // before it can run the query.
    OpenJetADO_RS(c, "SELECT * FROM JobStop", false, false, false, false, c3);
    EXPECT_TRUE(c3->IsOpen());
    DbPtr empty;
    CloseJetConnection(empty); // nothing to close
}

TEST_F(AdoPathTest, OwnConnectionIsOpenedOnSourceOnlyWhenNotOpen) {
    DbPtr conn;
    Recordset rs;
    // A source given with an empty pointer opens a connection of the caller's own, apart from the
    // shared one, and hands it back in conn.
    OpenJetADO_RS(rs, "SELECT * FROM [Default]", false, false, true, false, conn,
                  DataFile("Defaults.kv3"));
    EXPECT_NE(conn, LinkedDBConnection());
    EXPECT_EQ(conn->Path(), DataFile("Defaults.kv3"));
    Recordset again;
    // The connection is already open, so it is used as it stands. Were Jobs.kv3 opened instead,
    // the query would fail, as that file has no Default table.
    OpenJetADO_RS(again, "SELECT * FROM [Default]", false, false, true, false, conn,
                  DataFile("Jobs.kv3"));
    EXPECT_EQ(conn->Path(), DataFile("Defaults.kv3")); // Source not looked at
    CloseJetConnection(conn);
    // Closing also empties the caller's pointer, so a later open with it starts afresh.
    EXPECT_FALSE(conn);
}

TEST_F(AdoPathTest, ErrorsEndTheProgramWithTheProviderNumber) {
    // Gives the text and caption with which the program ended, or two empty strings if the open
    // went through, so an error that fails to come makes the checks below fail. Connection and
    // recordset are new for each call, and nothing carries over from the last one.
    auto ended = [&](const QString &sql, const QString &source = QString()) {
        try {
            DbPtr c;
            Recordset r;
            OpenJetADO_RS(r, sql, false, false, false, false, c, source);
        } catch (const ProgramEnded &e) {
            return std::make_pair(e.Text, e.Caption);
        }
        return std::make_pair(QString(), QString());
    };
    // An unknown column, an unknown table and a syntax error each have a number of their own; a
    // file that can't be opened gets the general one, -2147467259.
    auto [text, caption] = ended("SELECT Nope FROM Job");
    EXPECT_TRUE(text.startsWith("Error -2147217904 in OpenJetADO_RS: ")) << text.toStdString();
    EXPECT_EQ(caption, "OpenJetADO_RS Error");
    EXPECT_TRUE(
        ended("SELECT * FROM Nowhere").first.startsWith("Error -2147217865 in OpenJetADO_RS: "));
    EXPECT_TRUE(ended("SELEC * FROM Job").first.startsWith("Error -2147217900 in OpenJetADO_RS: "));
    EXPECT_TRUE(ended("SELECT 1", DataFile("Missing.kv3"))
                    .first.startsWith("Error -2147467259 in OpenJetADO_RS: "));
    // SQLite can create a missing file on opening it. A mistyped path must give an error and not
    // leave an empty data file behind.
    EXPECT_FALSE(QFile::exists(DataFile("Missing.kv3")));

    // A file that may not be written: permission denied.
    QFile::setPermissions(DataFile("Jobs.kv3"), QFile::ReadOwner);
    // File permissions don't hold back the superuser, so under that account the open would succeed
    // and the check is left out.
    if (::geteuid() != 0) {
        EXPECT_EQ(ended("SELECT * FROM Job", DataFile("Jobs.kv3")).first, "Need more permissions");
    }
    QFile::setPermissions(DataFile("Jobs.kv3"), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(AdoPathTest, EngineErrorsMapToTheOriginalNumbers) {
    struct Case {
        // The result code alone doesn't decide the number. The two constraint errors share code 19
        // and differ in the extended code, and the three errors of code 1 differ only in their
        // message, so the mapping depends on the wording of SQLite's messages.
        int rc, ext;
        const char *msg;
        int number;
        int32_t ado;
    } cases[] = {
        {5, 5, "database is locked", ErrNo::TableLocked, -2147467259},
        {6, 6, "database table is locked", ErrNo::TableLocked, -2147467259},
        {19, 2067, "UNIQUE constraint failed", ErrNo::DuplicateKey, -2147467259},
        {19, 1299, "NOT NULL constraint failed", ErrNo::RequiredNull, -2147467259},
        {14, 14, "unable to open database file", ErrNo::FileNotFound, -2147467259},
        {8, 8, "attempt to write a readonly database", 3051, AdoPermissionDenied},
        {23, 23, "authorization denied", 3051, AdoPermissionDenied},
        {1, 1, "no such table: Nowhere", 3078, -2147217865},
        {1, 1, "no such column: Nope", ErrNo::ItemNotFound, -2147217904},
        {1, 1, "near \"SELEC\": syntax error", ErrNo::Syntax, -2147217900},
        {26, 26, "file is not a database", 3343, -2147467259},
    };
    for (auto &c : cases) {
        DataError e = MapSqliteError(c.rc, c.ext, c.msg);
        EXPECT_EQ(e.Number, c.number) << c.msg;
        // Many engine errors share one ADO number: a locked table, a duplicate key and a missing
        // file all give -2147467259, so only the first number tells them apart.
        EXPECT_EQ(AdoErrorNumber(e), c.ado) << c.msg;
    }
}

TEST_F(AdoPathTest, BusyFileIsWaitedOutWithTheKeepTryingQuestion) {
    DbPtr conn;
    // Opened before the lock is taken, so that it is the query, not the opening of the file, that
    // meets the busy file.
    OpenJetConnection(conn, DataFile("Jobs.kv3"));
    // The first try waits this long on the lock; each of the polls after it
    // is a single try, so the windows keep running between them.
    conn->SetBusyTimeout(100);
    auto holder = SqliteDb::Open(DataFile("Jobs.kv3"));
    OpenConnections::PlaysAnotherWorkstation(*holder);
    // An exclusive transaction keeps readers out as well; a plain write transaction could still
    // let the SELECT through.
    holder->Exec("BEGIN EXCLUSIVE");
    // Yes starts another round of polls and No gives up, which is why two boxes are expected.
    dialogs->answers = {Msg::Yes, Msg::No};
    Recordset rs;
    // No gives the open up with the lock error naming the held file, for the
    // caller to give its step up: the program goes on, and no second box.
    try {
        // The source "x" is no data file, but with conn already open it isn't looked at.
        OpenJetADO_RS(rs, "SELECT * FROM Job", false, false, false, false, conn, "x");
        ADD_FAILURE() << "the open went through";
    } catch (const DataError &e) {
        EXPECT_TRUE(HeldFile::NamesFile(e));
        EXPECT_EQ(e.Source, "Jobs.kv3");
    }
    // An assertion that stops the test, because the lines after it read the first prompt and need
    // the list to be filled.
    ASSERT_EQ(dialogs->prompts.size(), 2u); // after 100 polls, and after 100 more
    EXPECT_EQ(dialogs->prompts[0].text, "Another workstation is holding the data file "
                                        "Jobs.kv3.\r\nHaving trouble connecting to database, "
                                        "keep trying?");
    EXPECT_EQ(dialogs->prompts[0].title, "KVT");
    EXPECT_EQ(dialogs->prompts[0].style, Msg::YesNo);
    holder->Rollback();

    // Once the file is free the open goes through.
    dialogs->answers = {};
    // The same connection is used again, so giving up on the busy file must not have closed or
    // spoilt it.
    OpenJetADO_RS(rs, "SELECT * FROM Job", false, false, false, false, conn, "x");
    EXPECT_EQ(rs.Field("SerialNumber").ToLong(), 7);
}

TEST_F(AdoPathTest, LinkedDatabaseNumberAttachesTheSameFiles) {
    int16_t rs = 0;
    MSAccessLayerKVT::OpenLinkedRecordset(rs, "SELECT * FROM Job");
    EXPECT_EQ(RSHandles(rs)->Field("Caller").ToText(), "Ann");
    // The handle belongs to a linked connection of its own, separate from the shared one, though
    // both reach the same data files.
    auto db = DBHandles(DBHandleOfNumber(119));
    EXPECT_NE(db, LinkedDBConnection());
    SqliteResult attached = db->Query("PRAGMA database_list");
    // Four links lead to three files. Jobs.kv3 is attached once for both of its tables; a second
    // attachment would make five rows here.
    EXPECT_EQ(attached.rows.size(), 4u); // main and the three data files, each once
    CloseRecordSet(rs);
}
