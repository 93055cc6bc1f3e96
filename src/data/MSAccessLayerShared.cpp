#include "data/MSAccessLayerShared.h"
#include "data/DataFileRank.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/LinkedDBFormat.h"
#include "data/MSAccessLayerKVT.h"
#include "data/OpenConnections.h"
#include "data/WriteTransaction.h"
#include "data/schema/DBDefinition.h"
#include "data/schema/SchemaSql.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/FileMode.h"
#include "platform/Log.h"
#include "platform/OpenWrites.h"
#include "platform/Seams.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace MSAccessLayerShared {

namespace {
struct HandleTables {
    std::vector<DbPtr> dbHandles{1};
    std::vector<int16_t> dbInUse{0};
    std::vector<RecordsetPtr> rsHandles{1};
    std::vector<int16_t> rsInUse{0};
    int16_t dbOfNumber[126] = {};
};

HandleTables &Tables() {
    static HandleTables t;
    return t;
}

int g_lockDelay = 120;
DbPtr g_linked;

// How long a take waits on a busy counter file before that counts as one
// lock conflict. Several workstations saving at once queue on the file for
// a few milliseconds each; only a file that stays locked for seconds should
// come to the retry question.
constexpr int DefaultConflictWaitMs = 1000;
int g_conflictWaitMs = DefaultConflictWaitMs;

// Rebuilds of the counters running in this process (see CounterRebuild).
std::atomic<int> g_counterRebuilds{0};
// Writes of this thread open with the counter file attached (see
// BeginWithCounters): each holds the counter file until it ends. A take on
// another connection of the same thread would wait on it for ever; one on
// another thread (the web status cycle's own write) waits the moment it
// takes, as for another workstation's write.
thread_local int g_countedWrites = 0;
std::function<void(int16_t)> g_numbersTaken;

void NumbersTaken(int16_t tableNum) {
    if (g_numbersTaken)
        g_numbersTaken(tableNum);
}

template <class T> int16_t TakeSlot(std::vector<T> &objects, std::vector<int16_t> &inUse) {
    for (size_t i = 0; i < inUse.size(); ++i) {
        if (inUse[i] == 0) {
            inUse[i] = -1;
            return int16_t(i + 1);
        }
    }
    objects.emplace_back();
    inUse.push_back(-1);
    return int16_t(inUse.size());
}

[[noreturn]] void SubscriptOutOfRange() {
    throw DataError(9, "Subscript out of range");
}

size_t SlotIndex(int16_t handle, size_t size) {
    if (handle < 1 || size_t(handle) > size)
        SubscriptOutOfRange();
    return size_t(handle - 1);
}

bool InTransaction() {
    return !OpenWrites::InTransaction().isEmpty();
}

[[noreturn]] void ReportAdoError(const DataError &e) {
    int32_t number = AdoErrorNumber(e);
    if (number == AdoPermissionDenied)
        EndProgram("Need more permissions", QString(), Msg::OKOnly);
    EndProgram("Error " + QString::number(number) + " in OpenJetADO_RS: " + e.Description,
               "OpenJetADO_RS Error", Msg::Exclamation | Msg::OKOnly);
}

bool IsLinkedDBFile(const QString &path) {
    return QFileInfo(path).fileName().compare(LinkedDBFormat::FileName, Qt::CaseInsensitive) == 0;
}
} // namespace

// ---- Start-up and handles ----------------------------------------------

void InitDataLayer() {
    double r = Seams::Random();
    g_lockDelay = int(std::nearbyint(90.0 + 60.0 * r)); // the default rounding is half to even
    g_conflictWaitMs = DefaultConflictWaitMs;
    g_numbersTaken = nullptr;
    HandleTables &t = Tables();
    for (DbPtr &db : t.dbHandles)
        if (db)
            db->Close();
    t = HandleTables();
}

int LockDelayMs() {
    return g_lockDelay;
}

void SetCounterConflictWaitMs(int ms) {
    g_conflictWaitMs = ms;
}

void GetFreeDBHandle(int16_t &DBHandle) {
    DBHandle = TakeSlot(Tables().dbHandles, Tables().dbInUse);
}

void GetFreeRSHandle(int16_t &RSHandle) {
    RSHandle = TakeSlot(Tables().rsHandles, Tables().rsInUse);
}

void ReleaseRSHandle(int16_t &RSHandle) {
    HandleTables &t = Tables();
    t.rsInUse[SlotIndex(RSHandle, t.rsInUse.size())] = 0;
    RSHandle = 0;
}

void CloseRecordSet(int16_t &RSHandle) {
    try {
        HandleTables &t = Tables();
        size_t i = SlotIndex(RSHandle, t.rsHandles.size());
        // Never opened, or already closed with its database: freed quietly.
        if (t.rsHandles[i])
            t.rsHandles[i]->Close();
        t.rsHandles[i].reset();
        ReleaseRSHandle(RSHandle);
    } catch (const DataError &e) {
        EndProgram(e.Description + " - " + QString::number(e.Number) + "CloseRecordSet", QString(),
                   Msg::OKOnly);
    }
}

void CloseDBHandle(int16_t &DBHandle) {
    HandleTables &t = Tables();
    size_t i = SlotIndex(DBHandle, t.dbHandles.size());
    if (t.dbHandles[i]) {
        CloseRecordsetsOn(t.dbHandles[i].get(), {});
        t.dbHandles[i]->Close();
    }
    t.dbHandles[i].reset();
    t.dbInUse[i] = 0;
    DBHandle = 0;
}

void CloseAllDatabases() {
    HandleTables &t = Tables();
    for (size_t i = 0; i < t.dbHandles.size(); ++i) {
        if (t.dbInUse[i] != -1)
            continue;
        if (DbPtr db = t.dbHandles[i]) {
            CloseRecordsetsOn(db.get(), [&](const Recordset &) {
                if (KVTGlobals::DebugMode)
                    Dialogs::MsgBox("Closed RecordSet in " + db->Path());
            });
            db->Close();
        }
        t.dbHandles[i].reset();
        t.dbInUse[i] = 0;
    }
    std::fill(std::begin(t.dbOfNumber), std::end(t.dbOfNumber), int16_t(0));
}

DbPtr &DBHandles(int16_t DBHandle) {
    HandleTables &t = Tables();
    return t.dbHandles[SlotIndex(DBHandle, t.dbHandles.size())];
}

RecordsetPtr &RSHandles(int16_t RSHandle) {
    HandleTables &t = Tables();
    return t.rsHandles[SlotIndex(RSHandle, t.rsHandles.size())];
}

bool DBHandleInUse(int16_t DBHandle) {
    return Tables().dbInUse[SlotIndex(DBHandle, Tables().dbInUse.size())] != 0;
}

bool RSHandleInUse(int16_t RSHandle) {
    return Tables().rsInUse[SlotIndex(RSHandle, Tables().rsInUse.size())] != 0;
}

int DBHandleCount() {
    return int(Tables().dbInUse.size());
}
int RSHandleCount() {
    return int(Tables().rsInUse.size());
}

int16_t &DBHandleOfNumber(int16_t DatabaseNumber) {
    if (DatabaseNumber < 1 || DatabaseNumber > 125)
        SubscriptOutOfRange();
    return Tables().dbOfNumber[DatabaseNumber];
}

void OpenDAORecordset(int16_t RSHandle, int16_t DBHandle, const QString &SQL, int16_t Options,
                      const std::vector<Value> &Params) {
    Q_UNUSED(Options);
    if (KVTGlobals::DebugMode)
        Dialogs::MsgBox(SQL);
    try {
        auto rs = std::make_shared<Recordset>();
        rs->Open(DBHandles(DBHandle), SQL, Params, Recordset::CursorType::Dynaset,
                 Recordset::LockType::Optimistic);
        RSHandles(RSHandle) = rs;
    } catch (const DataError &e) {
        // The rank guard fails its step; the program goes on.
        if (IsOutOfRank(e))
            throw;
        EndProgram(e.Description, QString(), Msg::OKOnly);
    }
}

void ShowDBEngineProperties() {
    QStringList ws = MSAccessLayerKVT::Workspaces();
    const std::pair<QString, QString> props[] = {
        {"Name", ws.isEmpty() ? QString("#Default Workspace#") : ws.first()},
        {"UserName", "admin"},
        {"IsolateODBCTrans", QString()},
        {"Type", "2"},
        {"LockDelay", QString::number(g_lockDelay)},
        {"Version", QString::fromUtf8(sqlite3_libversion())},
    };
    QString text;
    for (const auto &[name, value] : props)
        text += "\r\n" + name + " = " + (value.isNull() ? "<error>" : value);
    Dialogs::MsgBox(text, Msg::OKOnly);
}

void IdleEvery500(int32_t Counter) {
    if (Counter % 500 == 0)
        OpenWrites::RunWindowEvents();
}

// ---- ADO-style path ------------------------------------------------------

DbPtr &LinkedDBConnection() {
    return g_linked;
}

QString LinkedDBPath() {
    return QDir(Seams::SettingsFolder()).filePath(LinkedDBFormat::FileName);
}

namespace {
// The data file a link names, made absolute against the data folder.
QString LinkedFile(const Value &connect) {
    QString file = LinkedDBFormat::FileOfConnect(NullToEmpty(connect));
    if (!file.isEmpty() && QFileInfo(file).isRelative())
        file = KVTGlobals::DataPath + file;
    return file;
}

// Reaching, when given, gets the files the connection is about to attach,
// so that a file held elsewhere which stops the attach can be named.
DbPtr OpenLinked(const QString &path, int busyTimeoutMs,
                 const std::function<void(SqliteDb &)> &beforeAttach = {},
                 QStringList *Reaching = nullptr) {
    DbPtr db = SqliteDb::Open(path, SqliteDb::OpenMode::Existing, busyTimeoutMs);
    if (beforeAttach)
        beforeAttach(*db);
    if (!db->TableExists(LinkedDBFormat::LinkTable))
        return db;
    SqliteResult links = db->Query("SELECT " + LinkedDBFormat::ConnectColumn + " FROM " +
                                   LinkedDBFormat::LinkTable + " ORDER BY _rowid_");
    QStringList files;
    for (const auto &row : links.rows) {
        const QString file = LinkedFile(row[0]);
        if (file.isEmpty())
            continue;
        const QString key = QFileInfo(file).absoluteFilePath();
        if (!files.contains(key))
            files << key;
    }
    // In the office's one rank of files, the counter file last, whatever
    // order the links were made in (DataFileRank.h).
    files = DataFileRank::Sorted(files);
    if (Reaching)
        *Reaching = files;
    for (const QString &file : files) {
        // A link reaches its file only when one of its tables is used: a
        // missing data file leaves the other files usable (the owner record,
        // the Special Functions' repair) and fails, naming the file, only
        // where one of its tables is read or written. It is never created.
        if (!QFileInfo::exists(file))
            continue;
        db->Attach(file, QFileInfo(file).completeBaseName());
    }
    return db;
}

// A statement on a linked connection that names a table of a missing data
// file fails as the link itself would: "Could not find file", naming it.
DataError LinkToMissingFile(const DbPtr &conn, const DataError &e) {
    static const QString noSuchTable = QStringLiteral("no such table: ");
    const qsizetype at = e.Description.indexOf(noSuchTable);
    if (e.Number != 3078 || at < 0 || !conn || !conn->IsOpen())
        return e;
    QString table = e.Description.mid(at + noSuchTable.size()).trimmed();
    if (const qsizetype dot = table.lastIndexOf(u'.'); dot >= 0)
        table = table.mid(dot + 1);
    try {
        if (!conn->TableExists(LinkedDBFormat::LinkTable))
            return e;
        SqliteResult links = conn->Query("SELECT " + LinkedDBFormat::ConnectColumn + " FROM " +
                                             LinkedDBFormat::LinkTable + " WHERE " +
                                             LinkedDBFormat::NameColumn + " = ?",
                                         {Value(table)});
        for (const auto &row : links.rows) {
            const QString file = LinkedFile(row[0]);
            if (!file.isEmpty() && !QFileInfo::exists(file))
                return DataError(ErrNo::FileNotFound, "Could not find file '" + file + "'.",
                                 e.Source);
        }
    } catch (const DataError &) {
    }
    return e;
}
} // namespace

DbPtr OpenLinkedConnection(const QString &path) {
    return OpenLinked(path, SqliteDb::DefaultBusyTimeoutMs);
}

DbPtr OpenLinkedConnection(const QString &path,
                           const std::function<void(SqliteDb &)> &beforeAttach) {
    return OpenLinked(path, SqliteDb::DefaultBusyTimeoutMs, beforeAttach);
}

AdoMode AdoModeOf(bool Locked, bool Batch, bool ReadOnly, bool ForwardOnly) {
    using C = Recordset::CursorType;
    using L = Recordset::LockType;
    if (Locked) {
        if (Batch)
            EndProgram("Internal Software Error #149238", QString(), Msg::OKOnly);
        return {C::Static, L::Pessimistic, true};
    }
    if (ReadOnly)
        return {ForwardOnly ? C::ForwardOnly : C::Static, L::ReadOnly, false};
    return {C::Static, Batch ? L::BatchOptimistic : L::Optimistic, false};
}

void OpenJetConnection(DbPtr &Conn, const QString &Source) {
    if (Conn && Conn->IsOpen())
        return;
    // The linked files, read from the links as the opening reaches them: a
    // file held elsewhere stops the attach, and is named.
    QStringList linked;
    HeldFile::WaitOut(
        [&](int busyMs) {
            // A try waits on a lock no longer than it is given; the
            // connection then waits as usual.
            const int busy = busyMs == HeldFile::OwnBusyTime ? SqliteDb::DefaultBusyTimeoutMs : busyMs;
            DbPtr db = IsLinkedDBFile(Source)
                           ? OpenLinked(Source, busy, {}, &linked)
                           : SqliteDb::Open(Source, SqliteDb::OpenMode::Existing, busy);
            db->SetBusyTimeout(SqliteDb::DefaultBusyTimeoutMs);
            OpenConnections::WaitsOutHeldFiles(*db);
            Conn = db;
        },
        [&] { return QStringList{QFileInfo(Source).absoluteFilePath()} + linked; });
}

void CloseJetConnection(DbPtr &Conn) {
    if (!Conn)
        return;
    CloseRecordsetsOn(Conn.get(), {});
    Conn->Close();
    Conn.reset();
}

void OpenJetADO_RS(Recordset &RS, const QString &SQL, bool Locked, bool Batch, bool ReadOnly,
                   bool ForwardOnly, DbPtr &Conn, const QString &Source,
                   const std::vector<Value> &Params) {
    try {
        if (Source.isEmpty()) {
            OpenJetConnection(g_linked, LinkedDBPath());
            Conn = g_linked;
        } else {
            OpenJetConnection(Conn, Source);
        }
        AdoMode mode = AdoModeOf(Locked, Batch, ReadOnly, ForwardOnly);
        HeldFile::WaitOut(
            [&](int busyMs) {
                std::optional<ScopedBusyTimeout> quick;
                if (busyMs != HeldFile::OwnBusyTime && Conn)
                    quick.emplace(*Conn, std::min(busyMs, Conn->BusyTimeout()));
                RS.Open(Conn, SQL, Params, mode.cursor, mode.lock);
            },
            [&] { return Conn && Conn->IsOpen() ? HeldFile::FilesOf(*Conn) : QStringList(); });
    } catch (const DataError &e) {
        // A file held elsewhere (while this thread's own transaction is
        // open, or after the person gave up waiting for it), or a file taken
        // out of rank inside a transaction: the step is given up by its
        // caller, never the program.
        if (HeldFile::IsHeld(e) || IsOutOfRank(e))
            throw;
        ReportAdoError(LinkToMissingFile(Conn, e));
    }
}

void RunReadTransaction(SqliteDb &db, const std::function<void()> &read) {
    for (;;) {
        QString held;
        try {
            // Each try waits no longer than another workstation's short
            // write takes to commit: a file held longer is waited for with
            // the read rolled back and the wait shown, never by a window
            // standing still.
            const ScopedBusyTimeout quick(db, std::min(db.BusyTimeout(), g_lockDelay));
            db.Begin(false);
            read();
            db.Commit();
            return;
        } catch (const DataError &e) {
            if (db.IsOpen())
                db.Rollback();
            // Inside a transaction of the caller's, the caller rolls back
            // and waits; a file held by this program's own write is no
            // other workstation's to wait for.
            if (!HeldFile::IsHeld(e) || InTransaction())
                throw;
            held = HeldFile::FindKeptFromReaders(HeldFile::FilesOf(db));
            // Let go meanwhile: the reads go again at once.
            if (!held.isEmpty() && !HeldFile::WaitForReaders(held))
                throw HeldFile::NamedFor(e, held);
        }
    }
}

void OpenLinkedRS(Recordset &RS, const QString &SQL, const std::vector<Value> &Params, bool Locked,
                  bool Batch, bool ReadOnly, bool ForwardOnly) {
    DbPtr conn;
    OpenJetADO_RS(RS, SQL, Locked, Batch, ReadOnly, ForwardOnly, conn, QString(), Params);
}

int32_t AdoErrorNumber(const DataError &e) {
    switch (e.Number) {
    case 3051:
        return AdoPermissionDenied; // no permission to open or write
    case ErrNo::ItemNotFound:
        return -2147217904; // an unknown name: no value given for a parameter
    case 3078:
        return -2147217865; // the input table cannot be found
    case ErrNo::Syntax:
        return -2147217900; // errors in the command text
    default:
        return -2147467259; // unspecified provider error
    }
}

// ---- Counters ------------------------------------------------------------

namespace {
constexpr int32_t LongMax = 2147483647;

int32_t CheckedLong(int64_t n) {
    if (n > LongMax || n < -LongMax - 1)
        throw DataError(ErrNo::Overflow, "Overflow");
    return int32_t(n);
}

struct CounterRow {
    bool exists = false;
    int64_t change = 0;
    int64_t serial = 0;
};

// The counter table on a connection: the counter file's own ("ChgNum") or
// the one attached to a write ("ChgNums.ChgNum").
const QString OwnTable = QStringLiteral("ChgNum");
const QString AttachedTable = QStringLiteral("ChgNums.ChgNum");

CounterRow ReadCounter(SqliteDb &db, int16_t tableNum, const QString &table = OwnTable) {
    SqliteResult r = db.Query("SELECT ChangeNum, SerialNum FROM " + table + " WHERE TableNum = ?",
                              {Value::Integer(tableNum)});
    CounterRow c;
    if (r.rows.empty())
        return c;
    c.exists = true;
    c.change = r.rows[0][0].IsNull() ? 0 : r.rows[0][0].ToInt64();
    c.serial = r.rows[0][1].IsNull() ? 0 : r.rows[0][1].ToInt64();
    return c;
}

// Writes a counter row (adding it when missing), stamped with the time and
// the workstation's database user.
void WriteCounter(SqliteDb &db, int16_t tableNum, bool exists, int32_t change, int32_t serial,
                  const QString &table = OwnTable) {
    using StoredValue::Kind;
    QString user = KVTGlobals::DbUserName;
    std::vector<Value> values = {
        Value::Long(change), Value::Long(serial), Value::Date(DayCount::Now()),
        StoredValue::ToColumn(user.isEmpty() ? Value() : Value(user), Kind::Text, 3),
        Value::Integer(tableNum)};
    if (exists)
        db.Execute("UPDATE " + table +
                       " SET ChangeNum = ?, SerialNum = ?, LEDateTime = ?, LEUserCode = ? "
                       "WHERE TableNum = ?",
                   values);
    else
        db.Execute("INSERT INTO " + table +
                       " (ChangeNum, SerialNum, LEDateTime, LEUserCode, TableNum) "
                       "VALUES (?, ?, ?, ?, ?)",
                   values);
}

// A lock conflict while taking a number: every seventh asks whether to go
// on. No gives the take up, raising the lock error naming the counter file
// to the caller, which keeps the user's work: a held file never ends the
// program.
void OnLockConflict(const DataError &e, int &errCount) {
    ++errCount;
    if (errCount % 7 != 0)
        return;
    // The engine's own words, which the mapping appends, mean nothing to a
    // dispatcher.
    const QString description = e.Number == ErrNo::TableLocked
                                    ? QStringLiteral("Couldn't update; currently locked.")
                                    : e.Description;
    QString text = QString::number(e.Number) + " - " + description + "  Retry?";
    if (Dialogs::MsgBox(text, Msg::YesNo | Msg::Question) == Msg::No)
        throw HeldFile::NamedFor(e, ChgNumsPath());
}

// Runs step again after each lock conflict (a commit that fails busy stays
// pending and is simply tried again).
template <class F> void RetryOnConflict(F step, int &errCount) {
    for (;;) {
        try {
            step();
            return;
        } catch (const DataError &e) {
            if (!HeldFile::IsHeld(e))
                throw;
            OnLockConflict(e, errCount);
        }
    }
}

// Makes a file under a temporary name and moves it into place only when no
// file of that name exists; false when another workstation was first.
bool PublishIfAbsent(const QString &tmp, const QString &path) {
    QByteArray from = QFile::encodeName(tmp), to = QFile::encodeName(path);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EEXIST && ::link(from.constData(), to.constData()) == 0) {
        QFile::remove(tmp);
        return true;
    }
    bool published = false;
    if (errno != EEXIST && !QFileInfo::exists(path))
        published = QFile::rename(tmp, path);
    if (!published)
        QFile::remove(tmp);
    return published;
}

// The counter file's connection from the DAO cache. A cached connection
// whose file was deleted or replaced since it was opened (another
// workstation made the file again) could only fail on its next write: it is
// dropped and the file now at the path opened in its place.
DbPtr CounterFileConnection() {
    int16_t &cached = DBHandleOfNumber(113);
    if (cached != 0) {
        DbPtr db = DBHandles(cached);
        int moved = 0;
        if (!db || !db->IsOpen() ||
            sqlite3_file_control(db->Handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) !=
                SQLITE_OK ||
            moved) {
            int16_t stale = cached;
            CloseDBHandle(stale);
            cached = 0;
        }
    }
    return DBHandles(MSAccessLayerKVT::OpenDB(113));
}

// Builds a counter file under a name unique to this call beside the counter
// file, with a row for every counter whose table holds numbers already
// (fromData; none in an empty data folder). Returns its name, or empty when
// an interactive scan was cancelled (nothing is left behind then).
QString BuildCounterFile(bool fromData, bool interactive) {
    const QString path = ChgNumsPath();
    // The data folder is shared: a name made unique by its creation, as a
    // process number alone may be another workstation's as well.
    const QString tmp = FileMode::MakeUniqueSibling(path);
    if (tmp.isEmpty())
        throw DataError(3051, "Couldn't create a file beside '" + path + "'.");
    bool done = true;
    try {
        DbPtr db = SqliteDb::Open(tmp, SqliteDb::OpenMode::Create);
        db->Begin(true);
        for (const QString &sql : ChgNumsCreateSql())
            db->Exec(sql);
        if (fromData) {
            auto set = [&](int16_t tableNum, int16_t which, int32_t value) {
                SetCounterOn(*db, tableNum, value, which);
            };
            if (interactive)
                done = MSAccessLayerKVT::ScanHighestNumbers(
                    [](int16_t number) { return DBHandles(MSAccessLayerKVT::OpenDB(number)); }, set,
                    true);
            else
                MSAccessLayerKVT::ScanHighestNumbers(
                    [](int16_t dbNumber) -> DbPtr {
                        QString file = MSAccessLayerKVT::DatabasePath(dbNumber);
                        return QFileInfo::exists(file) ? SqliteDb::Open(file) : nullptr;
                    },
                    set, false);
        }
        if (done)
            db->Commit();
        else
            db->Rollback();
        db->Close();
    } catch (...) {
        QFile::remove(tmp + "-journal");
        QFile::remove(tmp);
        throw;
    }
    if (!done) {
        QFile::remove(tmp);
        return QString();
    }
    return tmp;
}

// Creates the counter file unless it exists. The file appears whole or not
// at all.
void CreateCounterFile(bool fromData) {
    const QString tmp = BuildCounterFile(fromData, false);
    if (PublishIfAbsent(tmp, ChgNumsPath()))
        PlatformLog::Write(
            "ChgNums.kv3 was missing: counters rebuilt from the highest numbers stored");
}

// The rebuild further down this call stack holds the counter file: a take
// could only wait for it until the program ended.
void RefuseDuringRebuild(const QString &where) {
    if (g_counterRebuilds > 0)
        throw DataError(ErrNo::TableLocked,
                        "The change and serial numbers are being rebuilt. Please try again when "
                        "the rebuild is done.",
                        where);
}

// What one take hands out: the first of its change numbers and the first
// of its serials, each from its own counter. A take without serials gives
// the last serial handed out; one without change numbers the last change
// number.
struct Taken {
    int32_t change = 0;
    int32_t serial = 0;
};

Taken TakeOn(SqliteDb &db, const QString &table, int16_t tableNum, int32_t changes,
             int32_t serials) {
    if (changes < 0 || serials < 0)
        throw DataError(5, "Invalid procedure call or argument");
    CounterRow c = ReadCounter(db, tableNum, table);
    const int32_t lastChange = CheckedLong(c.change + changes);
    int32_t firstSerial = CheckedLong(c.serial), lastSerial = firstSerial;
    if (serials > 0) {
        firstSerial =
            YearPrefixed(tableNum)
                ? ApplyYearRule(c.serial + 1, Seams::Now().date().year(),
                                Seams::CommandLine().contains("TIMETRAVEL", Qt::CaseSensitive))
                : CheckedLong(c.serial + 1);
        lastSerial = CheckedLong(int64_t(firstSerial) + serials - 1);
    }
    WriteCounter(db, tableNum, c.exists, lastChange, lastSerial, table);
    return {changes > 0 ? int32_t(c.change + 1) : lastChange, firstSerial};
}

const QString CounterAlias = QStringLiteral("ChgNums");

// A take inside the caller's write: its transaction open, the counter file
// attached. A file this user may not write says so, as GetNextNumber does.
Taken TakeInWrite(SqliteDb &db, int16_t tableNum, int32_t changes, int32_t serials,
                  const QString &where) {
    RefuseDuringRebuild(where);
    if (!db.InTransaction() || !CounterFileAttached(db))
        throw DataError(ErrNo::Generic,
                        "Numbers are taken inside a write transaction that has the counter file "
                        "attached.",
                        where);
    try {
        const Taken taken = TakeOn(db, AttachedTable, tableNum, changes, serials);
        NumbersTaken(tableNum);
        return taken;
    } catch (const DataError &e) {
        if (e.Number != 3051)
            throw;
        throw DataError(3051,
                        "The counter file " + ChgNumsPath() +
                            " cannot be written by this user: nothing can be saved.",
                        where);
    }
}
} // namespace

void SetCounterOn(SqliteDb &db, int16_t TableNum, int32_t Value, int16_t Which) {
    CounterRow c = ReadCounter(db, TableNum);
    int32_t change = CheckedLong(c.change), serial = CheckedLong(c.serial);
    if (Which == 1)
        change = Value;
    else
        serial = Value;
    WriteCounter(db, TableNum, c.exists, change, serial);
}

QString ChgNumsPath() {
    return KVTGlobals::DataPath + "ChgNums.kv3";
}

QStringList ChgNumsCreateSql() {
    // The file's table as the schema definition gives it, so that the file
    // made here validates like one made with the others.
    SchemaDefinition def;
    DBDefinition::DefineChgNumsFile(def);
    const SchemaTable &table = def.Files.at(0).Tables.at(0);
    QStringList sql{SchemaSql::CreateTableSql(table)};
    for (const SchemaIndex &index : table.Indexes)
        sql << SchemaSql::CreateIndexSql(table, index);
    return sql;
}

int32_t ApplyYearRule(int64_t n, int year, bool timeTravel) {
    QString digits = QString::number(n < 0 ? -n : n);
    int p = digits.left(4).toInt();
    bool restart = timeTravel ? p != year : p < year;
    if (restart)
        n = int64_t(year) * 1000000 + 1;
    return CheckedLong(n);
}

CounterRebuild::CounterRebuild() {
    ++g_counterRebuilds;
}

CounterRebuild::~CounterRebuild() {
    --g_counterRebuilds;
}

void GetNextNumber(int16_t TableNum, int32_t &ChangeNum, int32_t &SerialNum, bool WantSerial) {
    RefuseDuringRebuild("GetNextNumber");
    // This program's own open write holds the counter file: a take on a
    // connection of its own would wait on it until the program ended.
    if (g_countedWrites > 0)
        throw DataError(ErrNo::TableLocked,
                        "A number cannot be taken apart from the write that holds the counter "
                        "file.",
                        "GetNextNumber");
    int errCount = 0;
    DbPtr db;
    try {
        if (!QFileInfo::exists(ChgNumsPath()))
            CreateCounterFile(true);
        // Opening reads the file's header, which waits for writers too.
        RetryOnConflict([&] { db = CounterFileConnection(); }, errCount);
        // Each failure after the engine's wait on a locked file is one lock
        // conflict.
        ScopedBusyTimeout spacing(*db, g_conflictWaitMs);
        // The retries are shown once the counter is committed: a box runs
        // window events, and the lock would keep every workstation waiting.
        // A commit that fails busy is rolled back before its conflict counts
        // (and perhaps asks), and the take is made again.
        int &editCount = errCount;
        int commitCount = 0;
        Taken taken;
        for (bool committed = false; !committed;) {
            RetryOnConflict([&] { db->Begin(true); }, editCount);
            taken = TakeOn(*db, OwnTable, TableNum, 1, WantSerial ? 1 : 0);
            try {
                db->Commit();
                committed = true;
            } catch (const DataError &e) {
                if (!HeldFile::IsHeld(e))
                    throw;
                db->Rollback();
                OnLockConflict(e, commitCount);
            }
        }
        if (KVTGlobals::DebugMode && editCount != 0)
            Dialogs::MsgBox("ErrCount reached " + QString::number(editCount) +
                            " during GetNextNumber Edit.");
        if (KVTGlobals::DebugMode && commitCount != 0)
            Dialogs::MsgBox("ErrCount reached " + QString::number(commitCount) +
                            " during GetNextNumber Update.");
        ChangeNum = taken.change;
        SerialNum = taken.serial;
        NumbersTaken(TableNum);
    } catch (const DataError &e) {
        if (db && db->IsOpen()) {
            try {
                db->Rollback();
            } catch (...) {
            }
        }
        // A file this user may not write refuses every take the same way:
        // the window asking keeps its work and says so.
        if (e.Number == 3051)
            throw DataError(3051,
                            "The counter file " + ChgNumsPath() +
                                " cannot be written by this user: nothing can be saved.",
                            "Get Next Number");
        if (HeldFile::NamesFile(e))
            throw;
        EndProgram("Error " + QString::number(e.Number) + " in Get Next Number", QString(),
                   Msg::OKOnly);
    }
}

void GetNextChangeNumber(int16_t TableNum, int32_t &ChangeNum) {
    int32_t serial = 0;
    GetNextNumber(TableNum, ChangeNum, serial, false);
}

int32_t GetNextChangeNumber(int16_t TableNum) {
    int32_t change = 0;
    GetNextChangeNumber(TableNum, change);
    return change;
}

void GetNextSerialNumber(int16_t TableNum, int32_t &ChangeNum, int32_t &SerialNum) {
    GetNextNumber(TableNum, ChangeNum, SerialNum, true);
}

namespace {
void RollbackQuietly(SqliteDb &db) {
    try {
        if (db.IsOpen())
            db.Rollback();
    } catch (...) {
    }
}

// Runs change on the counter file inside one transaction of its own. On
// the window thread the file is waited for as every write waits for its
// files (HeldFile::Begin, the whole write run again should its commit be
// refused); one given up, or still held after the busy time elsewhere, is
// the lock error in words, for the caller to show while its window keeps
// what was typed.
template <typename F> auto InCounterTransaction(F change, const QString &where) {
    DbPtr db = CounterFileConnection();
    try {
        decltype(change(*db)) result{};
        HeldFile::RunWrite([&] {
            WriteTransaction tx(*db);
            result = change(*db);
            tx.Commit();
        });
        return result;
    } catch (const DataError &e) {
        RollbackQuietly(*db);
        if (!HeldFile::IsHeld(e))
            throw;
        throw DataError(ErrNo::TableLocked,
                        "Another workstation is holding the counter file (ChgNums.kv3): no number "
                        "was taken.  Please try again in a moment.",
                        where);
    } catch (...) {
        RollbackQuietly(*db);
        throw;
    }
}
} // namespace

void SetChangeCounter(int16_t TableNum, int32_t Value, int16_t Which) {
    InCounterTransaction(
        [&](SqliteDb &db) {
            SetCounterOn(db, TableNum, Value, Which);
            return 0;
        },
        "SetChangeCounter");
}

void RaiseChangeCounter(int16_t TableNum, int32_t Value, int16_t Which) {
    InCounterTransaction(
        [&](SqliteDb &db) {
            CounterRow c = ReadCounter(db, TableNum);
            const int64_t held = Which == 1 ? c.change : c.serial;
            if (!c.exists || Value > held)
                SetCounterOn(db, TableNum, std::max<int64_t>(Value, held), Which);
            return 0;
        },
        "RaiseChangeCounter");
}

int32_t TakeNumbers(int16_t TableNum, int32_t Count) {
    return InCounterTransaction(
        [&](SqliteDb &db) {
            CounterRow c = ReadCounter(db, TableNum);
            const int64_t first = std::max(c.change, c.serial) + 1;
            const int32_t last = CheckedLong(first + Count - 1);
            WriteCounter(db, TableNum, c.exists, last, last);
            return int32_t(first);
        },
        "TakeNumbers");
}

int32_t TakeChangeNumbers(int16_t TableNum, int32_t Count) {
    return InCounterTransaction(
        [&](SqliteDb &db) { return TakeOn(db, OwnTable, TableNum, Count, 0).change; },
        "TakeChangeNumbers");
}

int32_t ReserveSerialNumbers(int16_t TableNum, int32_t Count) {
    RefuseDuringRebuild("ReserveSerialNumbers");
    if (g_countedWrites > 0)
        throw DataError(ErrNo::TableLocked,
                        "This program is writing (an import, say) and holds the counter file: a "
                        "serial number is reserved before the write that holds it, not during "
                        "it.  Please try again in a moment.",
                        "ReserveSerialNumbers");
    if (!QFileInfo::exists(ChgNumsPath()))
        CreateCounterFile(true);
    return InCounterTransaction(
        [&](SqliteDb &db) { return TakeOn(db, OwnTable, TableNum, 0, Count).serial; },
        "ReserveSerialNumbers");
}

// ---- Numbers inside a write -------------------------------------------------

bool CounterFileAttached(SqliteDb &db) {
    return db.IsOpen() && sqlite3_db_filename(db.Handle(), "ChgNums") != nullptr;
}

void AttachCounterFile(SqliteDb &db) {
    if (CounterFileAttached(db)) {
        // A counter file made again since it was attached (another
        // workstation found it missing or damaged) would count apart from
        // every other workstation: the file now at the path is attached.
        int moved = 0;
        if (db.InTransaction() ||
            (sqlite3_file_control(db.Handle(), "ChgNums", SQLITE_FCNTL_HAS_MOVED, &moved) ==
                 SQLITE_OK &&
             !moved))
            return;
        db.Detach(CounterAlias);
    }
    if (!QFileInfo::exists(ChgNumsPath()))
        CreateCounterFile(true);
    db.Attach(ChgNumsPath(), CounterAlias);
}

void BeginWithCounters(SqliteDb &db) {
    RefuseDuringRebuild("BeginWithCounters");
    if (g_countedWrites > 0)
        throw DataError(ErrNo::TableLocked,
                        "This program already holds the counter file in a write of its own (an "
                        "import, say).  Please try again in a moment.",
                        "BeginWithCounters");
    // The files are waited for as long as any write waits for its file (the
    // connection's busy timeout); a file still held after that is the lock
    // error the caller reports ("not saved, try again"), as for a write that
    // takes no number. Retrying here with a question would keep a window
    // asking for as long as another workstation holds its data file.
    AttachCounterFile(db);
    db.Begin(true);
    ++g_countedWrites;
}

void SetNumbersTakenHook(std::function<void(int16_t TableNum)> hook) {
    g_numbersTaken = std::move(hook);
}

void EndWithCounters() {
    if (g_countedWrites > 0)
        --g_countedWrites;
}

void TakeNumberIn(SqliteDb &db, int16_t TableNum, int32_t &ChangeNum, int32_t &SerialNum,
                  bool WantSerial) {
    const Taken taken = TakeInWrite(db, TableNum, 1, WantSerial ? 1 : 0, "TakeNumberIn");
    ChangeNum = taken.change;
    SerialNum = taken.serial;
}

int32_t TakeChangeNumbersIn(SqliteDb &db, int16_t TableNum, int32_t Count) {
    return TakeInWrite(db, TableNum, Count, 0, "TakeChangeNumbersIn").change;
}

int32_t TakeSerialNumbersIn(SqliteDb &db, int16_t TableNum, int32_t Count) {
    return TakeInWrite(db, TableNum, 0, Count, "TakeSerialNumbersIn").serial;
}

void CreateNumbersDB() {
    if (QFileInfo::exists(ChgNumsPath())) {
        Dialogs::MsgBox("Database already exists, Skipping ChgNums", Msg::OKOnly);
        return;
    }
    CreateCounterFile(false);
}

bool CounterFileIsSound() {
    try {
        DbPtr db = SqliteDb::Open(ChgNumsPath());
        return db->Scalar("PRAGMA quick_check").ToText() == "ok";
    } catch (const DataError &e) {
        // A file held by another workstation is sound as far as we know.
        if (HeldFile::IsHeld(e))
            throw;
        return false;
    }
}

bool ReplaceDamagedCounterFile() {
    const QString tmp = BuildCounterFile(true, true);
    if (tmp.isEmpty())
        return false;
    const QString reason = FileMode::ReplaceWith(tmp, ChgNumsPath());
    if (!reason.isEmpty())
        throw DataError(3051, "Couldn't replace '" + ChgNumsPath() + "': " + reason,
                        "RebuildChgNums");
    // The damaged file's journal would be played into the new file.
    QFile::remove(ChgNumsPath() + "-journal");
    PlatformLog::Write("ChgNums.kv3 was damaged: replaced by a new file with the counters rebuilt "
                       "from the highest numbers stored");
    return true;
}

// ---- Field values ---------------------------------------------------------

Value NullToZero(const Value &v) {
    return v.IsNull() ? Value::Integer(0) : v;
}

Value NullToEmptyString(const Value &v) {
    return v.IsNull() ? Value::Text(QString()) : v;
}

} // namespace MSAccessLayerShared
