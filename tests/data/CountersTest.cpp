// The serial and change number counters: one immediate transaction per
// number on ChgNums.kv3 or numbers taken inside a write, the year rule, the
// retries, the rebuilds, and several workstations (processes) taking
// numbers at once.
#include "DataAccessFixture.h"
#include "ScopedImmutable.h"
#include "data/HeldFile.h"
#include "data/OpenConnections.h"
#include "data/WriteTransaction.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <set>
#include <signal.h>
#include <sys/stat.h>

using namespace MSAccessLayerShared;
using namespace MSAccessLayerKVT;

namespace {
struct CountersTest : DataAccessTest {
    void SetUp() override {
        DataAccessTest::SetUp();
        SetYear(2026);
    }
    static void SetYear(int year) {
        Seams::SetClock([year] { return QDateTime(QDate(year, 6, 1), QTime(12, 0)); });
    }
    std::pair<int32_t, int32_t> Serial(int16_t table) {
        int32_t change = 0, serial = 0;
        GetNextSerialNumber(table, change, serial);
        return {serial, change};
    }
    Value Stored(int16_t table, const char *field) {
        auto db = SqliteDb::Open(ChgNumsPath());
        return db->Scalar(QString("SELECT %1 FROM ChgNum WHERE TableNum = ?").arg(field),
                          {Value(int(table))});
    }
    // Every data file with an empty table per counter (SerialNumber,
    // ChangeNumber), then the given rows.
    void MakeDataFiles(const std::vector<QString> &rows = {}) {
        std::map<QString, std::vector<QString>> files;
        for (const CounterTable &t : CounterTables())
            files[DatabaseFileName(t.databaseNumber)].push_back(
                QString("CREATE TABLE [%1] (SerialNumber LONG, ChangeNumber LONG)").arg(t.table));
        for (auto &[file, sql] : files)
            MakeFile(DataFile(file), sql);
        for (const QString &row : rows) {
            // "File: INSERT ..."
            QString file = row.section(": ", 0, 0);
            SqliteDb::Open(DataFile(file))->Exec(row.section(": ", 1));
        }
    }
};

int32_t Take(int16_t table) {
    return GetNextChangeNumber(table);
}
} // namespace

TEST_F(CountersTest, FirstTakesStartFromZeroAndAddTheRow) {
    MakeChgNums();
    EXPECT_EQ(Serial(105), std::make_pair(1, 1));
    int32_t change = 0, serial = -5;
    GetNextNumber(105, change, serial, false);
    EXPECT_EQ(change, 2);
    EXPECT_EQ(serial, 1); // the last serial handed out, written back unchanged
    EXPECT_EQ(Stored(105, "SerialNum").ToLong(), 1);
    EXPECT_EQ(Stored(105, "LEUserCode").ToText(), "S7");
    EXPECT_EQ(DayCount::ToDate(Stored(105, "LEDateTime").ToDate()), QDate(2026, 6, 1));

    EXPECT_EQ(Serial(101), std::make_pair(2026000001, 1));
    EXPECT_EQ(Serial(101), std::make_pair(2026000002, 2));
    SetChangeCounter(109, 5, 1); // a row with serial 0
    EXPECT_EQ(Serial(109), std::make_pair(2026000001, 6));
    SetChangeCounter(105, 3, 2); // set back
    EXPECT_EQ(Serial(105), std::make_pair(4, 3));
}

TEST_F(CountersTest, YearRule) {
    struct Case {
        int64_t n;
        int year;
        bool travel;
        int32_t next;
    } rules[] = {
        {1, 2026, false, 2026000001},          {2026000124, 2027, false, 2027000001},
        {2026000124, 2025, false, 2026000124}, {2026000124, 2025, true, 2025000001},
        {2026000124, 2026, true, 2026000124},  {2027000000, 2026, false, 2027000000},
        {2027000000, 2027, false, 2027000000},
    };
    for (auto &c : rules)
        EXPECT_EQ(ApplyYearRule(c.n, c.year, c.travel), c.next) << c.n << " " << c.year;

    // Taken through the counter, with the clock and the command line.
    struct Take {
        int year;
        const char *cmd;
        int32_t stored;
        int32_t next;
    } takes[] = {
        {2027, "", 2026000123, 2027000001},
        {2025, "", 2026000123, 2026000124},
        {2025, "/x TIMETRAVEL", 2026000123, 2025000001},
        {2025, "XTIMETRAVELX", 2026000123, 2025000001},
        {2025, "timetravel", 2026000123, 2026000124},
        {2026, "", 2026999999, 2027000000},
        {2027, "", 2027000000, 2027000001},
    };
    MakeChgNums();
    for (auto &t : takes) {
        SetChangeCounter(101, t.stored, 2);
        SetYear(t.year);
        Seams::SetCommandLine(t.cmd);
        EXPECT_EQ(Serial(101).first, t.next) << t.year << " " << t.cmd;
    }
}

TEST_F(CountersTest, OverflowEndsTheProgram) {
    MakeChgNums(
        {"INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (105, 2147483647, 0)"});
    EXPECT_EQ(EndedWith([&] { Take(105); }), "Error 6 in Get Next Number");
    EXPECT_EQ(Stored(105, "ChangeNum").ToLong(), 2147483647);
    // The failed take left no transaction open behind it.
    SetChangeCounter(105, 1, 1);
    EXPECT_EQ(Take(105), 2);
}

TEST_F(CountersTest, LockConflictAsksOnTheSeventhRetry) {
    SetCounterConflictWaitMs(20);
    MakeChgNums();
    EXPECT_EQ(Take(105), 1);
    auto other = SqliteDb::Open(ChgNumsPath());
    OpenConnections::PlaysAnotherWorkstation(*other);
    other->Begin(true); // another workstation holds the counter file
    dialogs->answers = {Msg::No};
    // No gives the take up, naming the held file; the program goes on and
    // no second box comes.
    try {
        Take(105);
        ADD_FAILURE() << "a number was taken";
    } catch (const DataError &e) {
        EXPECT_TRUE(HeldFile::NamesFile(e));
        EXPECT_TRUE(e.Description.contains("ChgNums.kv3")) << e.Description.toStdString();
    }
    ASSERT_EQ(dialogs->prompts.size(), 1u);
    // The engine's own message stays out of the box.
    EXPECT_EQ(dialogs->prompts[0].text, "3260 - Couldn't update; currently locked.  Retry?");
    EXPECT_EQ(dialogs->prompts[0].style, Msg::YesNo | Msg::Question);
    other->Rollback();
    EXPECT_EQ(Take(105), 2);
}

namespace {
// Answers Yes to the retry question and lets the other workstation go on
// doing so: the lock is released when the question is shown.
struct ReleasingDialogs : ScriptedDialogs {
    std::function<void()> onQuestion, onDebugMessage;
    int MsgBox(const QString &text, int style, const QString &title) override {
        if (text.endsWith("  Retry?") && onQuestion)
            onQuestion();
        if (text.startsWith("ErrCount") && onDebugMessage)
            onDebugMessage();
        return ScriptedDialogs::MsgBox(text, style, title);
    }
};
} // namespace

TEST_F(CountersTest, YesToTheRetryQuestionTakesTheNumberOnceTheLockIsGone) {
    SetCounterConflictWaitMs(20);
    MakeChgNums();
    EXPECT_EQ(Take(105), 1);
    auto other = SqliteDb::Open(ChgNumsPath());
    OpenConnections::PlaysAnotherWorkstation(*other);
    other->Begin(true);
    auto answering = std::make_shared<ReleasingDialogs>();
    answering->onQuestion = [&] { other->Rollback(); };
    // While the debug box is up the counter file is free for the others.
    bool freeDuringBox = false;
    answering->onDebugMessage = [&] {
        other->SetBusyTimeout(0);
        other->Begin(true);
        other->Rollback();
        freeDuringBox = true;
    };
    auto previous = Dialogs::Install(answering);
    KVTGlobals::DebugMode = true;
    EXPECT_EQ(Take(105), 2);
    Dialogs::Install(previous);
    EXPECT_TRUE(freeDuringBox);
    ASSERT_EQ(answering->prompts.size(), 2u);
    EXPECT_TRUE(answering->prompts[0].text.endsWith("  Retry?"));
    EXPECT_EQ(answering->prompts[1].text, "ErrCount reached 7 during GetNextNumber Edit.");
}

TEST_F(CountersTest, MissingCounterFileIsBuiltFromTheHighestNumbersStored) {
    MakeFile(DataFile("Clients.kv3"),
             {"CREATE TABLE Client (SerialNumber LONG, ChangeNumber LONG)",
              "INSERT INTO Client VALUES (12, 30)", "INSERT INTO Client VALUES (11, 31)"});
    MakeFile(DataFile("Jobs.kv3"), {"CREATE TABLE Job (SerialNumber LONG, ChangeNumber LONG)",
                                    "INSERT INTO Job VALUES (2026000050, 40)"});
    // No other data file, no other table: passed over.
    EXPECT_EQ(Serial(105), std::make_pair(13, 32));
    EXPECT_EQ(Serial(101), std::make_pair(2026000051, 41));
    EXPECT_EQ(Serial(117), std::make_pair(1, 1));
    QStringList left = QDir(dataPath).entryList({"*.tmp", "*-journal"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST_F(CountersTest, CounterFileThatCannotBeBuiltLeavesNothingBehind) {
    QFile bad(DataFile("Clients.kv3"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, 'x')); // not a database
    bad.close();
    EXPECT_EQ(EndedWith([&] { Take(105); }), "Error 3343 in Get Next Number");
    EXPECT_FALSE(QFile::exists(ChgNumsPath()));
    QStringList left = QDir(dataPath).entryList({"*.tmp*"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST_F(CountersTest, CounterFileRemovedUnderAnOpenConnectionIsMadeAgain) {
    MakeFile(DataFile("Clients.kv3"), {"CREATE TABLE Client (SerialNumber LONG, ChangeNumber LONG)",
                                       "INSERT INTO Client VALUES (4, 9)"});
    MakeChgNums();
    EXPECT_EQ(Serial(105), std::make_pair(1, 1)); // the file is now open and cached
    QFile::remove(ChgNumsPath());
    EXPECT_EQ(Serial(105), std::make_pair(5, 10));
    EXPECT_EQ(Stored(105, "SerialNum").ToLong(), 5); // written to the new file
}

TEST_F(CountersTest, CounterFileMadeAgainElsewhereIsTheOneCounted) {
    MakeChgNums();
    EXPECT_EQ(Take(105), 1); // the file is now open and cached
    // Another workstation found the file gone and made it again from the
    // data: this one must count in the new file, not in the deleted one.
    QFile::remove(ChgNumsPath());
    MakeChgNums({"INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (105, 50, 5)"});
    EXPECT_EQ(Serial(105), std::make_pair(6, 51));
    QFile::remove(ChgNumsPath());
    MakeChgNums();
    SetChangeCounter(105, 70, 1);
    EXPECT_EQ(Stored(105, "ChangeNum").ToLong(), 70);
}

TEST_F(CountersTest, EmptyDataFolderStartsFromTheBeginning) {
    EXPECT_EQ(Serial(105), std::make_pair(1, 1));
    EXPECT_TRUE(QFile::exists(ChgNumsPath()));
    CreateNumbersDB();
    EXPECT_EQ(dialogs->Last().text, "Database already exists, Skipping ChgNums");
    EXPECT_EQ(Take(105), 2);
}

TEST_F(CountersTest, ResetSetsEachCounterToItsHighestNumber) {
    MakeDataFiles({"Jobs.kv3: INSERT INTO Job VALUES (2026000007, 70)",
                   "Clients.kv3: INSERT INTO Client VALUES (5, 50)",
                   "Dests.kv3: INSERT INTO Destination VALUES (9, 90)"});
    MakeChgNums(
        {"INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (101, 500, 2026000500)",
         "INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (117, 33, 44)"});
    QStringList shown;
    SetWaitWindow(
        [&](int action, const QString &text, bool &) { shown << QString::number(action) + text; });
    ResetAllChgNums();
    EXPECT_EQ(Stored(101, "ChangeNum").ToLong(), 70); // set back as well
    EXPECT_EQ(Stored(101, "SerialNum").ToLong(), 2026000007);
    EXPECT_EQ(Stored(105, "SerialNum").ToLong(), 5);
    EXPECT_EQ(Stored(103, "ChangeNum").ToLong(), 90);
    EXPECT_EQ(Stored(117, "ChangeNum").ToLong(), 33); // ZoneGrid has no rows
    EXPECT_EQ(shown.first(), "1Searching Databases");
    EXPECT_EQ(shown[1], "3Searching Job");
    EXPECT_EQ(shown.count("2"), 2);
}

TEST_F(CountersTest, CancelStopsBothPassesAndKeepsWhatWasSet) {
    MakeDataFiles({"Jobs.kv3: INSERT INTO Job VALUES (2026000007, 70)",
                   "Clients.kv3: INSERT INTO Client VALUES (5, 50)"});
    MakeChgNums();
    SetWaitWindow([&](int action, const QString &text, bool &go) {
        if (action == 3 && text == "Searching Client")
            go = false;
    });
    ResetAllChgNums();
    EXPECT_EQ(Stored(101, "ChangeNum").ToLong(), 70);
    EXPECT_EQ(Stored(101, "SerialNum").ToLong(), 0); // pass 2 never ran
    EXPECT_TRUE(Stored(105, "ChangeNum").IsNull());
}

TEST_F(CountersTest, RebuildRewritesTheRowsInPlace) {
    MakeDataFiles({"Jobs.kv3: INSERT INTO Job VALUES (2026000007, 70)",
                   "Clients.kv3: INSERT INTO Client VALUES (5, 50)"});
    MakeChgNums({"INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (117, 33, 44)",
                 "INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (105, 1, 1)"});
    struct stat before {};
    ::stat(QFile::encodeName(ChgNumsPath()).constData(), &before);
    auto workstation = SqliteDb::Open(ChgNumsPath()); // another workstation holds it open

    // A cancel leaves the counters as they were.
    SetWaitWindow([](int action, const QString &, bool &go) {
        if (action == 3)
            go = false;
    });
    RebuildChgNums();
    EXPECT_EQ(workstation->Scalar("SELECT COUNT(*) FROM ChgNum").ToLong(), 2);

    SetWaitWindow(nullptr);
    RebuildChgNums();
    struct stat after {};
    ::stat(QFile::encodeName(ChgNumsPath()).constData(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(workstation->Scalar("SELECT ChangeNum FROM ChgNum WHERE TableNum = 105").ToLong(),
              50);
    EXPECT_EQ(workstation->Scalar("SELECT SerialNum FROM ChgNum WHERE TableNum = 101").ToLong(),
              2026000007);
    EXPECT_EQ(workstation->Scalar("SELECT COUNT(*) FROM ChgNum WHERE TableNum = 117").ToLong(), 0);
    EXPECT_EQ(Serial(105), std::make_pair(6, 51));
}

// A damaged counter file cannot be opened to be rebuilt in place; every save
// would end the program on it. The rebuild puts a sound file in its place.
TEST_F(CountersTest, RebuildReplacesADamagedCounterFile) {
    enum class Damage { NotADatabase, Truncated, BadPage };
    for (Damage damage : {Damage::NotADatabase, Damage::Truncated, Damage::BadPage}) {
        SCOPED_TRACE(int(damage));
        MSAccessLayerShared::CloseAllDatabases();
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath);
        MakeDataFiles({"Jobs.kv3: INSERT INTO Job VALUES (2026000007, 70)",
                       "Clients.kv3: INSERT INTO Client VALUES (5, 50)"});
        MakeChgNums({"INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (105, 1, 1)"});
        QFile file(ChgNumsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        ASSERT_GE(size, 3 * 4096);
        switch (damage) {
        case Damage::NotADatabase:
            file.resize(0);
            file.write(QByteArray(8192, 'x'));
            break;
        case Damage::Truncated:
            file.resize(4096);
            break;
        case Damage::BadPage:
            file.seek(4096);
            file.write(QByteArray(4096, '\xA5'));
            break;
        }
        file.close();
        ASSERT_FALSE(CounterFileIsSound());
        QStringList logged;
        PlatformLog::SetSink([&](const QString &line) { logged << line; });

        RebuildChgNums();

        PlatformLog::SetSink(nullptr);
        EXPECT_TRUE(CounterFileIsSound());
        EXPECT_EQ(Stored(105, "ChangeNum").ToLong(), 50);
        EXPECT_EQ(Stored(101, "SerialNum").ToLong(), 2026000007);
        EXPECT_TRUE(logged.join('\n').contains("ChgNums.kv3 was damaged"));
        EXPECT_EQ(Serial(105), std::make_pair(6, 51));
        QStringList left = QDir(dataPath).entryList({"*.tmp*", "*-journal"}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

// A workstation running as another user of the group must be able to open
// what this one made: the counter file (made through a temporary file), the
// data files and the linked database get the mode the umask gives.
TEST_F(CountersTest, FilesMadeInTheDataFolderFollowTheUmask) {
    struct Case {
        mode_t umask;
        mode_t expected;
    };
    for (const Case c : {Case{002, 0664}, Case{022, 0644}, Case{077, 0600}}) {
        SCOPED_TRACE(c.umask);
        const mode_t previous = ::umask(c.umask);
        MSAccessLayerShared::CloseAllDatabases();
        QDir(dataPath).removeRecursively();
        QDir().mkpath(dataPath);
        QFile::remove(LinkedDBPath());
        Take(105); // makes ChgNums.kv3 through a temporary file
        DBDefinition::CreateDatabasesAt(dataPath);
        CreateDBs::CreateLinkedDB(QString());
        ::umask(previous);
        for (const QString &path :
             {ChgNumsPath(), DataFile("Jobs.kv3"), DataFile("Defaults.kv3"), LinkedDBPath()}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, c.expected) << path.toStdString();
        }
    }
}

// The rebuild's wait window lets window events run while it holds the
// counter file; a number taken from such an event is refused, saying why,
// and the rebuild goes on to its end.
TEST_F(CountersTest, TakeFromAnEventDuringTheRebuildIsRefused) {
    SetCounterConflictWaitMs(20);
    MakeDataFiles({"Clients.kv3: INSERT INTO Client VALUES (5, 50)"});
    MakeChgNums({"INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (105, 1, 1)"});
    QString refused;
    int tries = 0;
    SetWaitWindow([&](int action, const QString &, bool &) {
        if (action != 3 || tries++ > 0)
            return;
        try {
            Take(105);
        } catch (const DataError &e) {
            refused = e.Description;
        }
    });
    EXPECT_EQ(EndedWith([] { RebuildChgNums(); }), QString());
    EXPECT_TRUE(refused.contains("being rebuilt")) << refused.toStdString();
    EXPECT_TRUE(dialogs->prompts.empty());
    SetWaitWindow(nullptr);
    EXPECT_EQ(Stored(105, "ChangeNum").ToLong(), 50);
    EXPECT_EQ(Take(105), 51); // taken as usual once the rebuild is done
}

// A counter file this user may not write refuses the take with an error the
// window can report while keeping its work, instead of ending the program.
TEST_F(CountersTest, ACounterFileThatCannotBeWrittenRefusesTheTake) {
    MakeChgNums();
    ScopedImmutable readOnly({ChgNumsPath()});
    if (!readOnly.ok)
        GTEST_SKIP() << "no immutable attribute on this file system";
    try {
        Take(105);
        ADD_FAILURE() << "a number was taken";
    } catch (const DataError &e) {
        EXPECT_EQ(e.Number, 3051);
        EXPECT_TRUE(e.Description.contains(ChgNumsPath())) << e.Description.toStdString();
    }
}

// ---- Numbers inside a write ------------------------------------------------

namespace {
// A write on Clients.kv3 that takes its numbers inside itself.
struct InWriteTest : CountersTest {
    std::shared_ptr<SqliteDb> db;
    void SetUp() override {
        CountersTest::SetUp();
        MakeFile(DataFile("Clients.kv3"),
                 {"CREATE TABLE Client (SerialNumber LONG, ChangeNumber LONG)"});
        db = File("Clients.kv3");
    }
    void TearDown() override {
        db.reset();
        CountersTest::TearDown();
    }
};
} // namespace

// Each number comes from its own counter, and the write's numbers belong to
// it: committed with its rows, given back when it rolls back.
TEST_F(InWriteTest, ChangeAndSerialCountersMoveApartAndGoBackWithTheWrite) {
    MakeChgNums({"INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (122, 5000, 7000)"});
    {
        WriteTransaction tx(*db, WithCounters{});
        EXPECT_EQ(TakeChangeNumbersIn(*db, 122, 2), 5001);
        EXPECT_EQ(TakeSerialNumbersIn(*db, 122, 3), 7001);
        int32_t change = 0, serial = 0;
        TakeNumberIn(*db, 122, change, serial, false);
        EXPECT_EQ(std::make_pair(change, serial), std::make_pair(5003, 7003));
        db->Execute("INSERT INTO Client VALUES (1, ?)", {Value::Long(change)});
        // rolled back: nothing written, no number used up
    }
    EXPECT_EQ(Count("Clients.kv3", "Client"), 0);
    EXPECT_EQ(Counter(122), 5000);
    EXPECT_EQ(Counter(122, "SerialNum"), 7000);
    WriteTransaction tx(*db, WithCounters{});
    int32_t change = 0, serial = 0;
    TakeNumberIn(*db, 101, change, serial, true); // no row yet: the year rule starts it
    EXPECT_EQ(std::make_pair(change, serial), std::make_pair(1, 2026000001));
    EXPECT_EQ(TakeSerialNumbersIn(*db, 101, 2), 2026000002);
    EXPECT_EQ(TakeChangeNumbersIn(*db, 122, 1), 5001);
    tx.Commit();
    EXPECT_EQ(Counter(101), 1);
    EXPECT_EQ(Counter(101, "SerialNum"), 2026000003);
    EXPECT_EQ(Counter(122), 5001);
    EXPECT_EQ(Counter(122, "SerialNum"), 7000);
    // The old takes go on from where the write left the counters.
    EXPECT_EQ(Take(122), 5002);
}

// A take that cannot be inside a write, or that would wait on this
// program's own write, is refused with a reason instead of hanging.
TEST_F(InWriteTest, TakesOutsideTheirWriteAreRefused) {
    MakeChgNums();
    auto reason = [](auto take) {
        try {
            take();
        } catch (const DataError &e) {
            return e.Description;
        }
        return QString("taken");
    };
    EXPECT_TRUE(reason([&] { TakeChangeNumbersIn(*db, 105, 1); }).contains("inside a write"));
    AttachCounterFile(*db);
    AttachCounterFile(*db); // once is enough
    EXPECT_TRUE(reason([&] { TakeChangeNumbersIn(*db, 105, 1); }).contains("inside a write"));
    WriteTransaction tx(*db, WithCounters{});
    EXPECT_TRUE(reason([] { Take(105); }).contains("apart from the write"));
    EXPECT_TRUE(reason([] { ReserveSerialNumbers(122, 1); }).contains("before the write"));
    EXPECT_EQ(TakeChangeNumbersIn(*db, 105, 1), 1);
    tx.Commit();
    EXPECT_EQ(Take(105), 2); // free again once the write is over
    EXPECT_EQ(ReserveSerialNumbers(122, 2), 1);
    EXPECT_EQ(Counter(122), 0);
}

// Another workstation holds the counter file past the write's wait: the
// write fails with the lock error, asks nothing, holds no lock on the data
// file, and goes through once the file is free.
TEST_F(InWriteTest, ACounterFileHeldElsewhereFailsTheWriteHoldingNothing) {
    MakeChgNums();
    auto other = File("ChgNums.kv3");
    other->Begin(true);
    db->SetBusyTimeout(50);
    try {
        WriteTransaction tx(*db, WithCounters{});
        ADD_FAILURE() << "the write began while the counter file was held";
    } catch (const DataError &e) {
        EXPECT_EQ(e.Number, 3260);
    }
    EXPECT_TRUE(dialogs->prompts.empty());
    auto clients = File("Clients.kv3");
    clients->SetBusyTimeout(0);
    EXPECT_NO_THROW({
        clients->Begin(true);
        clients->Rollback();
    });
    other->Rollback();
    WriteTransaction tx(*db, WithCounters{});
    EXPECT_EQ(TakeChangeNumbersIn(*db, 105, 1), 1);
    tx.Commit();
}

// A missing counter file is made from the data before the write opens; one
// made again elsewhere since it was attached is the one counted.
TEST_F(InWriteTest, CounterFileMissingOrMadeAgainIsTheOneCounted) {
    File("Clients.kv3")->Exec("INSERT INTO Client VALUES (4, 9)");
    {
        WriteTransaction tx(*db, WithCounters{});
        EXPECT_EQ(TakeChangeNumbersIn(*db, 105, 1), 10);
        tx.Commit();
    }
    QFile::remove(ChgNumsPath());
    MakeChgNums({"INSERT INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (105, 50, 5)"});
    WriteTransaction tx(*db, WithCounters{});
    EXPECT_EQ(TakeSerialNumbersIn(*db, 105, 1), 6);
    EXPECT_EQ(TakeChangeNumbersIn(*db, 105, 1), 51);
    tx.Commit();
    EXPECT_EQ(Counter(105), 51);
}

// ---- Several workstations -------------------------------------------------

namespace {
struct Taken {
    char kind;
    int table;
    int32_t serial;
    int32_t change;
};

std::vector<Taken> ParseTaken(const QByteArray &out) {
    std::vector<Taken> list;
    for (const QByteArray &line : out.split('\n')) {
        QList<QByteArray> f = line.split(' ');
        if (f.size() == 4 && f[0] == "S")
            list.push_back({'S', f[1].toInt(), f[2].toInt(), f[3].toInt()});
        if (f.size() == 3 && f[0] == "C")
            list.push_back({'C', f[1].toInt(), 0, f[2].toInt()});
    }
    return list;
}

std::unique_ptr<QProcess> StartWorker(const QString &dataPath, int rounds, const QString &tables,
                                      const QString &go, bool inWrite = false) {
    auto p = std::make_unique<QProcess>();
    QStringList args{dataPath};
    if (inWrite)
        args << "inwrite";
    args << QString::number(rounds) << tables;
    if (!go.isEmpty())
        args << go;
    p->start(QV_COUNTER_WORKER, args);
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

// Every number the workers printed, by table, checked as they come: each
// worker's own numbers increase, no number is handed out twice, and no
// worker was asked anything.
struct AllTaken {
    std::map<int, std::set<int32_t>> changes, serials;
    std::map<int, int> takes;
};

AllTaken Collect(std::vector<std::unique_ptr<QProcess>> &procs, size_t perWorker) {
    AllTaken all;
    for (auto &p : procs) {
        EXPECT_TRUE(p->waitForFinished(180000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        std::map<int, int32_t> lastChange, lastSerial;
        const QByteArray out = p->readAllStandardOutput();
        EXPECT_FALSE(out.contains("\nQ ")) << out.toStdString();
        std::vector<Taken> list = ParseTaken(out);
        EXPECT_EQ(list.size(), perWorker);
        for (const Taken &t : list) {
            EXPECT_GT(t.change, lastChange[t.table]) << "own change numbers increase";
            lastChange[t.table] = t.change;
            EXPECT_TRUE(all.changes[t.table].insert(t.change).second)
                << "change " << t.change << " twice";
            ++all.takes[t.table];
            if (t.kind == 'S') {
                EXPECT_GT(t.serial, lastSerial[t.table]) << "own serials increase";
                lastSerial[t.table] = t.serial;
                EXPECT_TRUE(all.serials[t.table].insert(t.serial).second)
                    << "serial " << t.serial << " twice";
            }
        }
    }
    return all;
}

// Starts the workers together (each waits for the go file) and collects
// every number they took; InWrite tells, by worker, whether it takes its
// numbers inside writes.
AllTaken TakeAtOnce(
    const QString &dataPath, int workers, int rounds, const QString &tables,
    const std::function<bool(int)> &InWrite = [](int) { return false; }) {
    const QString go = dataPath + "go";
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < workers; ++i)
        procs.push_back(StartWorker(dataPath, rounds, tables, go, InWrite(i)));
    QFile(go).open(QIODevice::WriteOnly);
    return Collect(procs, size_t(rounds * (tables.count(',') + 1) * 2));
}
} // namespace

TEST_F(CountersTest, FourWorkstationsNeverShareANumber) {
    // The counter file is missing and tables 101 and 117 have no counters:
    // the first takes race to make the file and the rows.
    MakeFile(DataFile("Clients.kv3"), {"CREATE TABLE Client (SerialNumber LONG, ChangeNumber LONG)",
                                       "INSERT INTO Client VALUES (100, 200)"});
    const int workers = 4, rounds = 167; // 501 serials and 501 change numbers each
    AllTaken all = TakeAtOnce(dataPath, workers, rounds, "101,105,117");
    // No number lost either: the counters end where the takes add up to.
    EXPECT_EQ(*all.changes[117].rbegin(), all.takes[117]);
    EXPECT_EQ(*all.serials[117].rbegin(), workers * rounds);
    EXPECT_EQ(*all.serials[105].begin(), 101); // continued from the stored data
    EXPECT_EQ(*all.changes[105].rbegin(), 200 + all.takes[105]);
    EXPECT_EQ(*all.serials[101].rbegin(), 2026000000 + workers * rounds);
    EXPECT_EQ(Stored(101, "ChangeNum").ToLong(), all.takes[101]);
}

// The same takes inside writes that store them: besides sharing no number,
// a table's numbers are committed in number order, so a reader asking for
// rows above the last number it saw never passes over one committed late.
TEST_F(CountersTest, FourWorkstationsWritingCommitTheirNumbersInOrder) {
    MakeFile(DataFile("Clients.kv3"),
             {"CREATE TABLE Client (SerialNumber LONG, ChangeNumber LONG)",
              "INSERT INTO Client VALUES (100, 200)",
              "CREATE TABLE Taken (TableNum INTEGER, SerialNumber LONG, ChangeNumber LONG)"});
    const int workers = 4, rounds = 100;
    AllTaken all = TakeAtOnce(dataPath, workers, rounds, "101,105,117", [](int) { return true; });
    EXPECT_EQ(*all.changes[117].rbegin(), all.takes[117]);
    EXPECT_EQ(*all.serials[117].rbegin(), workers * rounds);
    EXPECT_EQ(*all.serials[105].begin(), 101);
    EXPECT_EQ(*all.changes[105].rbegin(), 200 + all.takes[105]);
    EXPECT_EQ(*all.serials[101].rbegin(), 2026000000 + workers * rounds);
    std::map<int, int32_t> last;
    std::map<int, int> stored;
    for (const auto &row : Rows("Clients.kv3", "SELECT TableNum, ChangeNumber FROM Taken "
                                               "ORDER BY rowid")
                               .rows) {
        const int table = row[0].ToLong();
        EXPECT_EQ(row[1].ToLong(), last[table] ? last[table] + 1 : *all.changes[table].begin())
            << "table " << table << " committed out of number order";
        last[table] = row[1].ToLong();
        ++stored[table];
    }
    EXPECT_EQ(stored, all.takes);
}

// Colleagues merely saving at the same moment queue on the counter file for
// a few milliseconds each: no dispatcher may be asked whether to keep trying.
TEST_F(CountersTest, EightWorkstationsTakingAtOnceAskNothing) {
    MakeChgNums();
    const int workers = 8, rounds = 40;
    TakeAtOnce(dataPath, workers, rounds, "105");
    EXPECT_EQ(Stored(105, "ChangeNum").ToLong(), workers * rounds * 2);
}

// Eight workstations saving at once, half of them taking their numbers
// inside their writes: queued, never asked.
TEST_F(CountersTest, EightWorkstationsWritingAtOnceAskNothing) {
    MakeChgNums();
    MakeFile(DataFile("Clients.kv3"),
             {"CREATE TABLE Taken (TableNum INTEGER, SerialNumber LONG, ChangeNumber LONG)"});
    const int workers = 8, rounds = 40;
    TakeAtOnce(dataPath, workers, rounds, "105", [](int i) { return i % 2 == 0; });
    EXPECT_EQ(Stored(105, "ChangeNum").ToLong(), workers * rounds * 2);
}

TEST_F(CountersTest, KilledWorkstationLeavesASoundFile) {
    MakeChgNums();
    MakeFile(DataFile("Clients.kv3"),
             {"CREATE TABLE Taken (TableNum INTEGER, SerialNumber LONG, ChangeNumber LONG)"});
    for (bool inWrite : {false, true}) {
        SCOPED_TRACE(inWrite ? "inside writes" : "apart");
        auto p = StartWorker(dataPath, 1000000, "105", QString(), inWrite);
        QByteArray out;
        while (out.count('\n') < 200 && p->state() == QProcess::Running) {
            p->waitForReadyRead(5000);
            out += p->readAllStandardOutput();
        }
        ::kill(pid_t(p->processId()), SIGKILL);
        p->waitForFinished(10000);
        out += p->readAllStandardOutput();
        std::vector<Taken> list = ParseTaken(out);
        ASSERT_GE(list.size(), 200u);
        int32_t maxChange = 0, maxSerial = 0;
        for (const Taken &t : list) {
            maxChange = std::max(maxChange, t.change);
            maxSerial = std::max(maxSerial, t.serial);
        }
        for (const char *file : {"ChgNums.kv3", "Clients.kv3"})
            EXPECT_EQ(File(file)->Scalar("PRAGMA integrity_check").ToText(), "ok") << file;
        // Every number stored is below the counter: the next take is new.
        const int64_t stored =
            File("Clients.kv3")->Scalar("SELECT IFNULL(MAX(ChangeNumber), 0) FROM Taken").ToInt64();
        EXPECT_LE(stored, Stored(105, "ChangeNum").ToLong());
        auto [serial, change] = Serial(105);
        EXPECT_GT(serial, maxSerial);
        EXPECT_GT(change, maxChange);
        EXPECT_GT(change, stored);
    }
}
