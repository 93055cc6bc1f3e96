#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/OpenWrites.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {
struct SqliteDbTest : ::testing::Test {
    QTemporaryDir dir;
    QString File(const QString &n) { return dir.filePath(n); }
};
} // namespace

TEST_F(SqliteDbTest, OpeningNeverCreatesAMissingFile)
{
    try {
        SqliteDb::Open(File("Jobs.kv3"));
        FAIL();
    } catch (const DataError &e) { EXPECT_EQ(e.Number, ErrNo::FileNotFound); }
    EXPECT_FALSE(QFile::exists(File("Jobs.kv3")));
    auto db = SqliteDb::Open(File("Dests.kv3"), SqliteDb::OpenMode::Create);
    EXPECT_THROW(db->Attach(File("Jobs.kv3"), "j"), DataError);
    EXPECT_FALSE(QFile::exists(File("Jobs.kv3")));
}

TEST_F(SqliteDbTest, ValuesReadBackByDeclaredType)
{
    auto db = SqliteDb::Open(File("t.kv3"), SqliteDb::OpenMode::Create);
    db->Exec("CREATE TABLE T (Flag YESNO, Amt CURRENCY, D DATETIME, Memo MEMO TEXT, Name TEXT(5) COLLATE NOCASE, N INTEGER, L LONG)");
    db->Execute("INSERT INTO T VALUES (?,?,?,?,?,?,?)",
                {Value(true), Value(Currency::FromScaled(123456)), Value::Date(45351.75), Value("0123"),
                 Value("Ab"), Value(7), Value(70000)});
    SqliteResult r = db->Query("SELECT * FROM T WHERE Name = ?", {Value("aB")});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.At(0, "flag").ToLong(), -1);
    EXPECT_EQ(r.At(0, "Amt").type(), Value::Type::Currency);
    EXPECT_EQ(r.At(0, "Amt").ToCurrency().Scaled(), 123456);
    EXPECT_EQ(r.At(0, "D").type(), Value::Type::Date);
    EXPECT_EQ(r.At(0, "D").ToDate(), 45351.75);
    EXPECT_EQ(r.At(0, "Memo").ToText(), "0123");
    EXPECT_EQ(r.At(0, "N").type(), Value::Type::Integer);
    EXPECT_EQ(r.At(0, "L").type(), Value::Type::Long);
    // A sum of currency stays exact once made currency again.
    db->Execute("INSERT INTO T (Amt) VALUES (?)", {Value(Currency::FromDouble(0.1))});
    db->Execute("INSERT INTO T (Amt) VALUES (?)", {Value(Currency::FromDouble(0.2))});
    EXPECT_EQ(Currency::FromDouble(db->Scalar("SELECT SUM(Amt) FROM T WHERE Name IS NULL").ToDouble()),
              Currency::FromDouble(0.3));
}

TEST_F(SqliteDbTest, ColumnFitRaisesTheOriginalErrors)
{
    using K = StoredValue::Kind;
    struct Case { Value v; K kind; int size; int err; } cases[] = {
        {Value("abcdef"), K::Text, 5, ErrNo::FieldTooSmall},
        {Value("x"), K::Long, 0, ErrNo::TypeMismatch},
        {Value(40000), K::Integer, 0, ErrNo::Overflow},
        {Value(256), K::Byte, 0, ErrNo::Overflow},
        {Value(int64_t(3000000000)), K::Long, 0, ErrNo::Overflow},
    };
    for (auto &c : cases) {
        try {
            StoredValue::ToColumn(c.v, c.kind, c.size);
            ADD_FAILURE() << c.v.ToText().toStdString();
        } catch (const DataError &e) { EXPECT_EQ(e.Number, c.err); }
    }
    EXPECT_TRUE(StoredValue::ToColumn(Value(), K::Long).IsNull());
    EXPECT_EQ(StoredValue::ToColumn(Value("12"), K::Long).type(), Value::Type::Long);
}

TEST_F(SqliteDbTest, EngineErrorsMapToOriginalNumbers)
{
    auto db = SqliteDb::Open(File("t.kv3"), SqliteDb::OpenMode::Create);
    db->Exec("CREATE TABLE T (K LONG, F TEXT(5), Z TEXT(5) CHECK ([Z] <> ''))");
    db->Exec("CREATE UNIQUE INDEX T_PrimaryKey ON T (K)");
    db->Execute("INSERT INTO T (K, F) VALUES (1, 'a')");
    struct Case { const char *sql; int err; } cases[] = {
        {"INSERT INTO T (K, F) VALUES (1, 'b')", ErrNo::DuplicateKey},
        {"CREATE TABLE T (X LONG)", ErrNo::TableExists},
        {"ALTER TABLE T ADD COLUMN F TEXT(5)", ErrNo::FieldExists},
        {"CREATE UNIQUE INDEX T_PrimaryKey ON T (F)", ErrNo::IndexExists},
        {"SELECT Nope FROM T", ErrNo::ItemNotFound},
        {"INSERT INTO T (K, Z) VALUES (9, '')", ErrNo::ZeroLengthString},
    };
    for (auto &c : cases) {
        try {
            db->Exec(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const DataError &e) { EXPECT_EQ(e.Number, c.err) << c.sql; }
    }
    // A second connection cannot write while the first holds a write lock.
    auto other = SqliteDb::Open(File("t.kv3"), SqliteDb::OpenMode::Existing, 0);
    db->Begin();
    db->Execute("INSERT INTO T (K) VALUES (2)");
    try {
        other->Execute("INSERT INTO T (K) VALUES (3)");
        FAIL();
    } catch (const DataError &e) { EXPECT_EQ(e.Number, ErrNo::TableLocked); }
    db->Commit();
}

// Statements are prepared once per connection and reused, and a kept
// statement behaves as a new one would: it holds no lock between calls,
// binds Null where a later call gives fewer values, follows a table that
// was made again with other columns, and a failed run leaves it usable.
TEST_F(SqliteDbTest, KeptStatementsAreReusedAndBehaveAsNewOnes)
{
    auto db = SqliteDb::Open(File("t.kv3"), SqliteDb::OpenMode::Create);
    db->Exec("CREATE TABLE T (K LONG, F TEXT(5))");
    db->Exec("CREATE UNIQUE INDEX T_PrimaryKey ON T (K)");
    const QString insert = "INSERT INTO T (K, F) VALUES (?, ?)";
    const int64_t before = db->PrepareCount();
    for (int k = 1; k <= 100; ++k) db->Execute(insert, {Value(k), Value("x")});
    EXPECT_EQ(db->Query("SELECT K FROM T WHERE K > ?", {Value(50)}).rows.size(), 50u);
    EXPECT_EQ(db->Query("SELECT K FROM T WHERE K > ?", {Value(90)}).rows.size(), 10u);
    EXPECT_EQ(db->PrepareCount() - before, 2);

    // A read left kept does not hold the file: another connection writes.
    auto other = SqliteDb::Open(File("t.kv3"), SqliteDb::OpenMode::Existing, 0);
    other->Execute("INSERT INTO T (K) VALUES (500)");

    db->Execute(insert, {Value(101)});
    EXPECT_TRUE(db->Scalar("SELECT F FROM T WHERE K = 101").IsNull());

    EXPECT_THROW(db->Execute(insert, {Value(1), Value("dup")}), DataError);
    db->Execute(insert, {Value(102), Value("ok")});
    EXPECT_EQ(db->Scalar("SELECT F FROM T WHERE K = ?", {Value(102)}).ToText(), "ok");

    db->Exec("DROP TABLE T");
    db->Exec("CREATE TABLE T (K LONG, F TEXT(5), G LONG)");
    db->Execute(insert, {Value(7), Value("new")});
    SqliteResult r = db->Query("SELECT * FROM T WHERE K > ?", {Value(0)});
    EXPECT_EQ(r.columns.size(), 3u);
    EXPECT_EQ(r.At(0, "F").ToText(), "new");

    // The cache keeps a bounded number; the least recently used go first.
    for (int i = 0; i < SqliteDb::StatementCacheSize + 10; ++i)
        db->Scalar(QString("SELECT %1").arg(i));
    EXPECT_EQ(db->CachedStatementCount(), SqliteDb::StatementCacheSize);
    db->Close();
    EXPECT_EQ(db->CachedStatementCount(), 0);
}

// A box asked, or window events run, while a connection of the asking
// thread holds an open transaction, a read one too, is reported with the
// box and the file held; a committed write or another thread's write is
// not.
TEST_F(SqliteDbTest, AskingWithAWriteOpenIsReportedWithTheFileHeld) {
    QStringList reported;
    const auto previous =
        OpenWrites::SetHandler([&](const QString &what, const QStringList &files) {
            reported << what + " @ " + files.join(",");
        });
    ScopedScriptedDialogs boxes;
    auto db = SqliteDb::Open(File("Clients.kv3"), SqliteDb::OpenMode::Create);
    db->Exec("CREATE TABLE T (N LONG)");

    db->Begin(false);
    db->Query("SELECT * FROM T");
    Dialogs::MsgBox("Only a read is open");
    db->Execute("INSERT INTO T VALUES (1)");
    Dialogs::MsgBox("Keep trying?", Msg::YesNo);
    Dialogs::InputBox("Number?");
    OpenWrites::RunWindowEvents();
    db->Commit();
    Dialogs::MsgBox("Saved");

    std::thread worker([&] {
        auto other = SqliteDb::Open(File("Clients.kv3"));
        other->Begin(true);
        other->Execute("INSERT INTO T VALUES (2)");
        Dialogs::MsgBox("asked on the window thread");
        other->Rollback();
    });
    worker.join();
    QCoreApplication::processEvents();
    OpenWrites::SetHandler(previous);

    EXPECT_EQ(reported,
              QStringList({"message box \"Only a read is open\" @ Clients.kv3",
                           "message box \"Keep trying?\" @ Clients.kv3",
                           "input box \"Number?\" @ Clients.kv3", "window events @ Clients.kv3"}));
}

// Whichever handler a connection waits with, a wait of the window's thread
// on another connection's lock is counted, once for the whole wait; a try
// that gives up without waiting, or a wait on another thread, is not. The
// handler still decides: it is asked with its own argument and the tries so
// far, and the statement fails once it answers no more.
TEST_F(SqliteDbTest, EveryWaitOfTheWindowThreadOnALockIsCounted) {
    auto holder = SqliteDb::Open(File("Jobs.kv3"), SqliteDb::OpenMode::Create);
    holder->Exec("CREATE TABLE T (N LONG)");
    holder->Begin(true);
    holder->Execute("INSERT INTO T VALUES (1)");

    struct Tries {
        int giveUpAt;
        int asked = 0;
    };
    const SqliteDb::BusyHandler giveUpAt = [](void *arg, int tries) -> int {
        auto *own = static_cast<Tries *>(arg);
        EXPECT_EQ(tries, own->asked++);
        return tries < own->giveUpAt ? 1 : 0;
    };
    struct Case {
        const char *what;
        bool windowThread;
        int giveUpAt;
        int counted;
    } cases[] = {
        {"a wait of the window thread", true, 3, 1},
        {"a try of the window thread that gives up at once", true, 0, 0},
        {"a wait of another thread", false, 3, 0},
    };
    for (const Case &c : cases) {
        auto waiting = SqliteDb::Open(File("Jobs.kv3"));
        Tries tries{c.giveUpAt};
        waiting->SetBusyHandler(giveUpAt, &tries);
        const int before = SqliteDb::WindowThreadBusyWaits();
        int error = 0;
        const auto write = [&] {
            try {
                waiting->Begin(true);
            } catch (const DataError &e) {
                error = e.Number;
            }
        };
        if (c.windowThread)
            write();
        else
            std::thread(write).join();
        EXPECT_EQ(error, ErrNo::TableLocked) << c.what;
        EXPECT_EQ(tries.asked, c.giveUpAt + 1) << c.what;
        EXPECT_EQ(SqliteDb::WindowThreadBusyWaits() - before, c.counted) << c.what;
    }

    // The connection's own busy time is a wait like any other.
    auto timed = SqliteDb::Open(File("Jobs.kv3"), SqliteDb::OpenMode::Existing, 20);
    const int before = SqliteDb::WindowThreadBusyWaits();
    EXPECT_THROW(timed->Begin(true), DataError);
    EXPECT_EQ(SqliteDb::WindowThreadBusyWaits() - before, 1);
    holder->Rollback();
}
