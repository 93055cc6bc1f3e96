// The DAO path: handles, database numbers and their cache, the openers.
#include "DataAccessFixture.h"
#include <QFile>
#include <QTimer>

using namespace MSAccessLayerShared;
using namespace MSAccessLayerKVT;

namespace {
// Jobs.kv3 is made after the base SetUp because DataFile needs the data path set there. Other data
// files are left out, which the missing-file test relies on.
struct HandlesTest : DataAccessTest {
    void SetUp() override {
        DataAccessTest::SetUp();
        MakeFile(DataFile("Jobs.kv3"),
                 {"CREATE TABLE Job (SerialNumber LONG, Caller TEXT(20))",
                  "INSERT INTO Job VALUES (1, 'Ann')", "INSERT INTO Job VALUES (2, 'Bob')"});
    }
};
} // namespace

TEST_F(HandlesTest, LowestFreeHandleIsTakenAndTablesGrowByOne) {
    int16_t a = 0, b = 0, c = 0;
    GetFreeRSHandle(a);
    EXPECT_EQ(a, 1);
    // Releasing takes the variable by reference and sets it to 0, so a stale number cannot be used
    // by accident.
    ReleaseRSHandle(a);
    EXPECT_EQ(a, 0);
    GetFreeRSHandle(a);
    EXPECT_EQ(a, 1);
    GetFreeRSHandle(b);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(RSHandleCount(), 2);
    ReleaseRSHandle(a);
    // With 2 still taken, the freed 1 is handed out again, and the table stays at two entries
    // instead of growing to three.
    GetFreeRSHandle(c);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(RSHandleCount(), 2);

    // Database handles are numbered apart from recordset handles: both start at 1, although
    // recordset handle 1 is in use here.
    int16_t d = 0, e = 0;
    GetFreeDBHandle(d);
    GetFreeDBHandle(e);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(e, 2);
    CloseDBHandle(d);
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(DBHandleInUse(1));
}

TEST_F(HandlesTest, OpenDBCachesEachNumberOnItsOwn) {
    int16_t jobs = OpenDB(101);
    EXPECT_EQ(OpenDB(101), jobs);
    EXPECT_EQ(DBHandleCount(), 1); // one open, one handle
    // Numbers 101 and 120 both lead to Jobs.kv3, but the cache goes by number and not by path, so
    // each gets its own handle and connection.
    int16_t second = OpenDB(120);
    EXPECT_NE(second, jobs);
    EXPECT_NE(DBHandles(second), DBHandles(jobs)); // Jobs.kv3 opened twice
    EXPECT_EQ(DBHandles(second)->Path(), DataFile("Jobs.kv3"));

    CloseAllDatabases();
    // Closing must also forget the cached handle; otherwise the next OpenDB(101) would return one
    // that is closed.
    EXPECT_EQ(DBHandleOfNumber(101), 0);
    EXPECT_FALSE(DBHandleInUse(jobs));
    int16_t again = OpenDB(101);
    ASSERT_NE(again, 0);
    EXPECT_TRUE(DBHandles(again)->IsOpen());
}

TEST_F(HandlesTest, UnknownDatabaseNumberEndsTheProgram) {
    // EndedWith gives an empty text when the call returns normally, so a number that was accepted
    // would fail the comparison.
    for (int16_t n : {int16_t(108), int16_t(0), int16_t(200)})
        EXPECT_EQ(EndedWith([&] { OpenDB(n); }), "Bad Database Number in OpenDB, shutting down")
            << n;
}

TEST_F(HandlesTest, MissingFileStaysMissingAndItsHandleStaysTaken) {
    try {
        OpenDB(105);
        FAIL();
    } catch (const DataError &e) {
        EXPECT_EQ(e.Number, ErrNo::FileNotFound);
    }
    EXPECT_FALSE(QFile::exists(DataFile("Clients.kv3")));
    // The number must not be cached after a failure, or the retry would be answered with a handle
    // that has no database. Handle 1 stays taken all the same, which is why the retry below gets
    // 2.
    EXPECT_EQ(DBHandleOfNumber(105), 0);
    EXPECT_TRUE(DBHandleInUse(1));
    // The next attempt tries again, under the next handle.
    MakeFile(DataFile("Clients.kv3"), {"CREATE TABLE Client (SerialNumber LONG)"});
    EXPECT_EQ(OpenDB(105), 2);
}

TEST_F(HandlesTest, OpenersReuseAGivenHandleAndCloseRecordSetFreesIt) {
    int16_t rs = 0;
    OpenJobsRecordset(rs, "SELECT * FROM Job ORDER BY SerialNumber");
    EXPECT_EQ(rs, 1);
    EXPECT_EQ(RSHandles(rs)->Field("caller").ToText(), "Ann");
    int16_t kept = rs;
    // rs is not 0 on this call, so the opener puts the new recordset under the same handle; the
    // count stays at 1.
    OpenJobsRecordset(rs, "SELECT * FROM Job WHERE SerialNumber = ?", {Value(2)});
    EXPECT_EQ(rs, kept);
    EXPECT_EQ(RSHandleCount(), 1);
    EXPECT_EQ(RSHandles(rs)->Field("Caller").ToText(), "Bob");
    CloseRecordSet(rs);
    EXPECT_EQ(rs, 0);
    EXPECT_FALSE(RSHandleInUse(kept));
}

TEST_F(HandlesTest, CloseRecordSetAfterCloseAllDatabasesFreesQuietly) {
    // Debug mode makes the closing of a recordset visible as a box, so the count of boxes can show
    // that the later CloseRecordSet reports nothing more.
    KVTGlobals::DebugMode = true;
    int16_t rs = 0;
    OpenJobsRecordset(rs, "SELECT * FROM Job");
    CloseAllDatabases();
    EXPECT_EQ(dialogs->Messages(), QStringList{"Closed RecordSet in " + DataFile("Jobs.kv3")});
    EXPECT_TRUE(RSHandleInUse(rs)); // closing the databases leaves the handles alone
    EXPECT_FALSE(RSHandles(rs)->IsOpen());
    CloseRecordSet(rs);
    EXPECT_EQ(rs, 0);
    EXPECT_EQ(dialogs->prompts.size(), 1u);

    // Never opened: freed quietly too; outside the table: the program ends.
    int16_t empty = 0;
    GetFreeRSHandle(empty);
    CloseRecordSet(empty);
    EXPECT_EQ(empty, 0);
    // No handle 40 was ever handed out, so the number lies beyond the table's end.
    int16_t outside = 40;
    EXPECT_EQ(EndedWith([&] { CloseRecordSet(outside); }),
              "Subscript out of range - 9CloseRecordSet");
}

TEST_F(HandlesTest, OpenDAORecordsetShowsItsQueryInDebugModeAndEndsOnError) {
    int16_t db = OpenDB(101), rs = 0;
    // The handle is taken first here, whereas OpenJobsRecordset above is given 0 and gets one
    // itself.
    GetFreeRSHandle(rs);
    KVTGlobals::DebugMode = true;
    OpenDAORecordset(rs, db, "SELECT * FROM Job", 0);
    EXPECT_EQ(dialogs->Last().text, "SELECT * FROM Job");
    EXPECT_EQ(RSHandles(rs)->RecordCount(), 2);
    KVTGlobals::DebugMode = false;
    QString ended = EndedWith([&] { OpenDAORecordset(rs, db, "SELECT Nope FROM Job", 0); });
    EXPECT_TRUE(ended.contains("Nope")) << ended.toStdString();
}

TEST_F(HandlesTest, LockDelayComesFromTheFirstRandomDraw) {
    struct Case {
        double r;
        // The expected values follow 90 + 60 * r. For 0.125 that is 97.5, rounded to 98, and for
        // 0.375 it is 112.5, rounded to 112.
        int delay;
    } cases[] = {{0.0, 90}, {0.5, 120}, {0.999, 150}, {0.125, 98}, {0.375, 112}};
    for (auto c : cases) {
        Seams::SetRandom([&] { return c.r; });
        // The delay is drawn during initialisation, so the layer is started again for each case;
        // SetUp has already drawn once with 0.0.
        InitDataLayer();
        EXPECT_EQ(LockDelayMs(), c.delay) << c.r; // 97.5 and 112.5 round to even
    }
}

TEST_F(HandlesTest, IdleEvery500YieldsOnMultiplesOf500Only) {
    for (int32_t counter : {0, 1, 499, 500, 501, 1000}) {
        bool ran = false;
        // A zero timer fires only when events are processed, so ran turns true before the check
        // only if IdleEvery500 yielded. A counter of 0 counts as a multiple and yields too.
        QTimer::singleShot(0, [&] { ran = true; });
        IdleEvery500(counter);
        EXPECT_EQ(ran, counter % 500 == 0) << counter;
        QCoreApplication::processEvents(); // let a pending event go before the next case
    }
}

TEST_F(HandlesTest, EngineProperties) {
    ShowDBEngineProperties();
    QString text = dialogs->Last().text;
    EXPECT_TRUE(text.startsWith("\r\nName = General\r\n")) << text.toStdString();
    // A property whose value cannot be given is listed with "<error>" in its place, and the
    // listing is still shown.
    EXPECT_TRUE(text.contains("\r\nIsolateODBCTrans = <error>"));
}
