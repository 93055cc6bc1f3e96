#pragma once
// One SQLite connection to one data file (plus its attached files), with
// values converted by each column's declared type and the engine's errors
// raised as DataError with the original program's numbers.
//
// No statement stays open past the call that ran it: Query reads every row
// before it returns, so an open read never blocks another workstation's
// writer (the rollback journal takes a shared lock for as long as a
// statement is open). Prepared statements are kept per connection, keyed by
// their text, and reused reset: a loop that runs one statement per row pays
// for its preparation once.
#include "platform/DataError.h"
#include "platform/Value.h"
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// How a column's declared type stores its values.
namespace StoredValue {
enum class Kind { YesNo, Byte, Integer, Long, Counter, Currency, Single, Double, DateTime, Text, Memo, Binary, Other };

// "YESNO", "TEXT(50)", "MEMO TEXT", "LONG", ... ; unknown types give Other.
Kind KindOfDeclType(const QString &declType);
// The size in "TEXT(50)"; 0 when none.
int SizeOfDeclType(const QString &declType);
// The declared type text for a kind (and size for Text).
QString DeclTypeOf(Kind kind, int size = 0);

// Converts a value to what the column holds, raising the original's error
// when it does not fit: 13 type mismatch, 6 overflow, 3163 text too long.
// Null stays Null, except for a Yes/No, which has no Null: it gives No.
Value ToColumn(const Value &v, Kind kind, int size = 0);
} // namespace StoredValue

struct SqliteColumn {
    QString name;
    QString declType;
    StoredValue::Kind kind = StoredValue::Kind::Other;
    bool hasDefault = false; // the column declares a default (TableColumns)
};

struct SqliteResult {
    std::vector<SqliteColumn> columns;
    std::vector<std::vector<Value>> rows;
    // Case-insensitive; -1 when absent.
    int ColumnIndex(const QString &name) const;
    const Value &At(size_t row, const QString &column) const;
};

class SqliteDb {
public:
    enum class OpenMode { Existing, Create };
    static constexpr int DefaultBusyTimeoutMs = 5000;

    // Opens a data file. Existing never creates: a missing file raises 3024.
// Every connection has the function CASEFOLD(text), the text with every
// letter folded: names and codes compare without case as
// CASEFOLD(Name) = CASEFOLD(?); and DIGITSOF(text), the text's digits
// alone, for phones compared digits with digits.
    static std::shared_ptr<SqliteDb> Open(const QString &path, OpenMode mode = OpenMode::Existing,
                                          int busyTimeoutMs = DefaultBusyTimeoutMs);
    ~SqliteDb();
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    // A busy handler goes through SetBusyHandler, never onto the handle.
    sqlite3 *Handle() const { return m_db; }
    // Closes the connection; every later call raises DataError 3420.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    QString Path() const { return m_path; }

    // Runs statements without parameters (DDL, PRAGMA, transactions).
    void Exec(const QString &sql);
    // Runs one statement with bound parameters; returns the rows changed.
    // Values are bound by their own type (Currency as REAL, dates as REAL
    // day counts, Yes/No as -1/0).
    int64_t Execute(const QString &sql, const std::vector<Value> &params = {});
    // Reads every row of one statement; values converted by declared type.
    SqliteResult Query(const QString &sql, const std::vector<Value> &params = {});
    // The first column of the first row, or Null.
    Value Scalar(const QString &sql, const std::vector<Value> &params = {});
    int64_t LastInsertRowId() const;

    // Attaches another data file under an alias; never creates it. A data
    // file that ranks at or below one the connection already reaches is
    // refused at once (DataFileRank.h): it would let this connection and
    // another wait on each other in a circle.
    void Attach(const QString &path, const QString &alias);
    void Detach(const QString &alias);
    // The schema ("main" or an attached alias) whose file holds the table,
    // as an unqualified name in a statement finds it; empty when no file of
    // the connection has a table of that name (a view is not a table).
    // Asked of the schemas already read, so it locks no file; remembered
    // until the next attach or detach.
    QString SchemaOfTable(const QString &table);
    // The files of the connection with their schema names, main first then
    // in attach order.
    std::vector<std::pair<QString, QString>> Files() const;

    void Begin(bool immediate = true);
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // How long a locked file is waited for before the lock error (3260).
    // The wait polls every millisecond: the engine's own back-off (sleeps
    // growing to 100 ms) lets busy writers starve a waiting connection.
    void SetBusyTimeout(int ms);
    int BusyTimeout() const { return m_busyTimeoutMs; }
    // How the connection waits for a file another connection holds: the
    // engine asks handler(arg, tries so far) each time it finds the file
    // busy, and tries again while it answers nonzero; none gives the lock
    // error at once. Every wait of a connection is installed here
    // (SetBusyTimeout's too), never on the handle, so that each one is
    // seen by WindowThreadBusyWaits.
    using BusyHandler = int (*)(void *arg, int tries);
    void SetBusyHandler(BusyHandler handler, void *arg);
    // How many times, since the program started, a statement run on the
    // window thread met another connection's lock and waited for it,
    // whichever handler the connection waits with: a wait there stops every
    // window, so a step that must never wait can be watched for one,
    // however short it was.
    static int WindowThreadBusyWaits();

    // How many prepared statements the connection keeps (the least recently
    // used goes first), and how many it holds now.
    static constexpr int StatementCacheSize = 64;
    int CachedStatementCount() const { return int(m_statements.size()); }
    // How many times a statement was prepared on this connection (a reused
    // one is not counted again).
    int64_t PrepareCount() const { return m_prepares; }

    bool TableExists(const QString &table, const QString &schema = "main");
    // PRAGMA table_info as columns, the INTEGER PRIMARY KEY marked Counter.
    std::vector<SqliteColumn> TableColumns(const QString &table, const QString &schema = "main");

private:
    SqliteDb() = default;
    sqlite3_stmt *Prepare(const QString &sql);
    // A statement lent for one call: from the cache when it is free there,
    // otherwise prepared for the call alone. Giving it back resets it.
    class Lent;
    struct Cached {
        sqlite3_stmt *st = nullptr;
        uint64_t lastUse = 0;
        bool inUse = false;
    };
    sqlite3_stmt *Borrow(const QString &sql, bool &cached);
    void GiveBack(const QString &sql, sqlite3_stmt *st, bool cached);
    void FinalizeStatements();
    QHash<QString, Cached> m_statements;
    uint64_t m_useTick = 0;
    int64_t m_prepares = 0;
    sqlite3 *m_db = nullptr;
    QString m_path;
    int m_busyTimeoutMs = 0;
    BusyHandler m_busyHandler = nullptr;
    void *m_busyArg = nullptr;
    static int PollWhileBusy(void *self, int count);
    static int OnBusy(void *self, int count);
    // Inside a read transaction, the files held before a statement; after
    // it, a file taken that ranks below one held fails (see DataFileRank.h).
    struct Held {
        int highest = -1;  // the highest rank held; -1 none or no transaction
        uint64_t mask = 0; // which of m_files are held
    };
    Held HeldNow() const;
    void CheckRankAfter(const Held &before, const QString &sql) const;
    SqliteResult QueryRows(const QString &sql, const std::vector<Value> &params = {});
    void ReadFiles();
    QHash<QString, QString> m_tableSchemas;
    // Main first, then the attached files in attach order; "temp" left out.
    struct File {
        QString schema;
        QByteArray schemaUtf8; // as the engine's calls take it
        QString path;
        int rank = -1;
    };
    std::vector<File> m_files;
};

// A connection's busy timeout for as long as the object lives; the one it
// had before again after.
class ScopedBusyTimeout {
public:
    ScopedBusyTimeout(SqliteDb &db, int ms) : m_db(db), m_before(db.BusyTimeout()) {
        m_db.SetBusyTimeout(ms);
    }
    ~ScopedBusyTimeout() {
        if (m_db.IsOpen()) m_db.SetBusyTimeout(m_before);
    }
    ScopedBusyTimeout(const ScopedBusyTimeout &) = delete;
    ScopedBusyTimeout &operator=(const ScopedBusyTimeout &) = delete;

private:
    SqliteDb &m_db;
    int m_before;
};

// Raises the DataError for an engine result code on a connection.
[[noreturn]] void ThrowSqlite(sqlite3 *db, int rc, const QString &context = QString());
// The original program's error for an engine code and message.
DataError MapSqliteError(int rc, int extendedRc, const QString &message);
// Whether e is the refusal of a transaction that took a data file ranked
// below one it already held (the guard that keeps every connection in the
// office's one rank of files).
bool IsOutOfRank(const DataError &e);

// Text for use as an identifier in query text: "[Name]" quoting as the
// original's bracketed names (SQLite accepts brackets).
QString QuoteIdent(const QString &name);
// A file URI that opens an existing file for reading and writing only.
QString ReadWriteUri(const QString &path);
