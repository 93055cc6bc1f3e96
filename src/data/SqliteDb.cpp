#include "data/SqliteDb.h"
#include "data/DataFileRank.h"
#include "data/HeldFile.h"
#include "data/OpenConnections.h"
#include "platform/FileMode.h"
#include "platform/OpenWrites.h"
#include "platform/WindowThread.h"
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace StoredValue {
Kind KindOfDeclType(const QString &declType)
{
    QString t = declType.trimmed().toUpper();
    if (t.startsWith("YESNO")) return Kind::YesNo;
    if (t.startsWith("BYTE")) return Kind::Byte;
    if (t.startsWith("INTEGER")) return Kind::Integer;
    if (t.startsWith("LONG")) return Kind::Long;
    if (t.startsWith("COUNTER")) return Kind::Counter;
    if (t.startsWith("CURRENCY")) return Kind::Currency;
    if (t.startsWith("SINGLE")) return Kind::Single;
    if (t.startsWith("DOUBLE")) return Kind::Double;
    if (t.startsWith("DATETIME")) return Kind::DateTime;
    if (t.startsWith("MEMO")) return Kind::Memo;
    if (t.startsWith("TEXT")) return Kind::Text;
    if (t.startsWith("BINARY") || t.startsWith("BLOB")) return Kind::Binary;
    return Kind::Other;
}

int SizeOfDeclType(const QString &declType)
{
    int open = declType.indexOf('(');
    int close = declType.indexOf(')', open + 1);
    if (open < 0 || close < 0) return 0;
    return declType.mid(open + 1, close - open - 1).trimmed().toInt();
}

QString DeclTypeOf(Kind kind, int size)
{
    switch (kind) {
    case Kind::YesNo: return "YESNO";
    case Kind::Byte: return "BYTE";
    case Kind::Integer: return "INTEGER";
    case Kind::Long: return "LONG";
    case Kind::Counter: return "INTEGER";
    case Kind::Currency: return "CURRENCY";
    case Kind::Single: return "SINGLE";
    case Kind::Double: return "DOUBLE";
    case Kind::DateTime: return "DATETIME";
    case Kind::Text: return QString("TEXT(%1)").arg(size);
    case Kind::Memo: return "MEMO TEXT";
    case Kind::Binary: return "BINARY";
    case Kind::Other: return QString();
    }
    return QString();
}

Value ToColumn(const Value &v, Kind kind, int size)
{
    // Yes/No has no Null: Null stores No, as the original engine did.
    if (v.IsNull()) return kind == Kind::YesNo ? Value::Bool(false) : v;
    switch (kind) {
    case Kind::YesNo: return Value::Bool(v.ToBool());
    case Kind::Byte: {
        int64_t n = v.ToInt64();
        if (n < 0 || n > 255) throw DataError(ErrNo::Overflow, "Overflow");
        return Value::Integer(int16_t(n));
    }
    case Kind::Integer: return Value::Integer(v.ToInteger());
    case Kind::Long: case Kind::Counter: return Value::Long(v.ToLong());
    case Kind::Currency: return Value::Money(v.ToCurrency());
    case Kind::Single: return Value::Dbl(double(float(v.ToDouble())));
    case Kind::Double: return Value::Dbl(v.ToDouble());
    case Kind::DateTime: return Value::Date(v.ToDate());
    case Kind::Text: case Kind::Memo: {
        QString t = v.ToText();
        if (kind == Kind::Text && size > 0 && t.size() > size)
            throw DataError(ErrNo::FieldTooSmall,
                            "The field is too small to accept the amount of data you attempted to add.  "
                            "Try inserting or pasting less data.");
        return Value::Text(t);
    }
    default: return v;
    }
}
} // namespace StoredValue

namespace {
using StoredValue::Kind;

void Bind(sqlite3 *db, sqlite3_stmt *st, int idx, const Value &v)
{
    int rc = SQLITE_OK;
    switch (v.type()) {
    case Value::Type::Null: rc = sqlite3_bind_null(st, idx); break;
    case Value::Type::Integer: case Value::Type::Long: case Value::Type::LongLong: case Value::Type::Boolean:
        rc = sqlite3_bind_int64(st, idx, v.ToInt64());
        break;
    case Value::Type::Double: case Value::Type::Date: case Value::Type::Currency:
        rc = sqlite3_bind_double(st, idx, v.ToDouble());
        break;
    case Value::Type::Text: {
        // The text shares the value's own buffer (or a literal's), which
        // the caller's values keep alive until the statement is reset: no
        // copy is needed. constData, unlike utf16, never makes a copy of
        // its own for a terminator; the length is given.
        const QString t = v.ToText();
        rc = sqlite3_bind_text16(st, idx, t.isNull() ? u"" : static_cast<const void *>(t.constData()),
                                 int(t.size() * 2), SQLITE_STATIC);
        break;
    }
    }
    if (rc != SQLITE_OK) ThrowSqlite(db, rc, "bind");
}

// Binds Params to the statement's parameters in order; a parameter beyond
// them binds Null, as on a new statement, whatever a call before bound.
void BindAll(sqlite3 *db, sqlite3_stmt *st, const std::vector<Value> &params)
{
    for (size_t i = 0; i < params.size(); ++i) Bind(db, st, int(i + 1), params[i]);
    for (int i = int(params.size()) + 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        const int rc = sqlite3_bind_null(st, i);
        if (rc != SQLITE_OK) ThrowSqlite(db, rc, "bind");
    }
}

Value ReadColumn(sqlite3_stmt *st, int col, Kind kind)
{
    int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_NULL) return Value();
    auto text = [&] {
        const void *p = sqlite3_column_text16(st, col);
        int bytes = sqlite3_column_bytes16(st, col);
        return QString::fromUtf16(static_cast<const char16_t *>(p), bytes / 2);
    };
    auto integral = [&](bool wide) {
        int64_t n = storage == SQLITE_FLOAT ? int64_t(std::llround(sqlite3_column_double(st, col)))
                                            : sqlite3_column_int64(st, col);
        if (!wide && n >= INT16_MIN && n <= INT16_MAX) return Value::Integer(int16_t(n));
        if (n >= INT32_MIN && n <= INT32_MAX) return Value::Long(int32_t(n));
        return Value::LongLong(n);
    };
    bool numeric = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
    switch (kind) {
    case Kind::YesNo:
        if (numeric) return Value::Bool(sqlite3_column_double(st, col) != 0);
        break;
    case Kind::Byte: case Kind::Integer:
        if (numeric) return integral(false);
        break;
    case Kind::Long: case Kind::Counter:
        if (numeric) return integral(true);
        break;
    case Kind::Currency:
        if (numeric) return Value::Money(Currency::FromDouble(sqlite3_column_double(st, col)));
        break;
    case Kind::Single:
        if (numeric) return Value::Dbl(double(float(sqlite3_column_double(st, col))));
        break;
    case Kind::Double:
        if (numeric) return Value::Dbl(sqlite3_column_double(st, col));
        break;
    case Kind::DateTime:
        if (numeric) return Value::Date(sqlite3_column_double(st, col));
        break;
    case Kind::Text: case Kind::Memo:
        return Value::Text(text());
    default:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER: return Value::LongLong(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return Value::Dbl(sqlite3_column_double(st, col));
    default: return Value::Text(text());
    }
}

// CASEFOLD(text): the text with every letter folded, for comparisons that
// ignore case beyond ASCII ("ZÜRICH" finds "zürich"). A function used in the
// queries, not a collation in the schema: the files stay readable by any
// SQLite tool. Null stays Null; other values pass through.
void CaseFold(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const void *p = sqlite3_value_text16(argv[0]);
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QString folded =
        QString::fromUtf16(static_cast<const char16_t *>(p), bytes / 2).toCaseFolded();
    sqlite3_result_text16(ctx, folded.utf16(), int(folded.size() * 2), SQLITE_TRANSIENT);
}

// DIGITSOF(text): the digits of the text alone, so a typed phone finds a
// stored one whatever punctuation either holds ("(217) 555-1234" and
// "2175551234" both give "2175551234"). Null stays Null.
void DigitsOf(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *p = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    std::string digits;
    for (int i = 0; i < bytes; ++i)
        if (p[i] >= '0' && p[i] <= '9')
            digits += char(p[i]);
    sqlite3_result_text(ctx, digits.data(), int(digits.size()), SQLITE_TRANSIENT);
}

void RegisterCaseFold(sqlite3 *db) {
    sqlite3_create_function_v2(db, "CASEFOLD", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                               &CaseFold, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "DIGITSOF", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &DigitsOf, nullptr, nullptr, nullptr);
}

} // namespace

DataError MapSqliteError(int rc, int extendedRc, const QString &message)
{
    QString m = message.toLower();
    switch (rc & 0xFF) {
    case SQLITE_BUSY: case SQLITE_LOCKED:
        return DataError(ErrNo::TableLocked, "Couldn't update; currently locked. " + message);
    case SQLITE_CONSTRAINT:
        if (extendedRc == SQLITE_CONSTRAINT_UNIQUE || extendedRc == SQLITE_CONSTRAINT_PRIMARYKEY)
            return DataError(ErrNo::DuplicateKey,
                             "The changes you requested to the table were not successful because they "
                             "would create duplicate values in the index, primary key, or relationship.");
        // The data files' only checks are the text columns that refuse the
        // empty text (CHECK (Name <> '')).
        if (extendedRc == SQLITE_CONSTRAINT_CHECK)
            return DataError(ErrNo::ZeroLengthString, "Field cannot be a zero-length string. " + message);
        if (extendedRc == SQLITE_CONSTRAINT_NOTNULL)
            return DataError(ErrNo::RequiredNull, "Field cannot contain a Null value. " + message);
        return DataError(3317, message);
    case SQLITE_CANTOPEN:
        return DataError(ErrNo::FileNotFound, "Couldn't find file. " + message);
    case SQLITE_NOTADB: case SQLITE_CORRUPT:
        return DataError(3343, "Unrecognized database format. " + message);
    case SQLITE_READONLY: case SQLITE_PERM: case SQLITE_AUTH:
        return DataError(3051, "Couldn't open the file for writing. " + message);
    case SQLITE_IOERR: case SQLITE_FULL:
        return DataError(3043, "Disk or network error. " + message);
    case SQLITE_MISMATCH: case SQLITE_TOOBIG:
        return DataError(ErrNo::TypeMismatch, "Type mismatch. " + message);
    default:
        break;
    }
    if (m.contains("already exists")) {
        if (m.startsWith("index")) return DataError(ErrNo::IndexExists, "Index already exists. " + message);
        return DataError(ErrNo::TableExists, "Table already exists. " + message);
    }
    if (m.contains("duplicate column name")) return DataError(ErrNo::FieldExists, "Field already exists. " + message);
    if (m.contains("no such table")) return DataError(3078, "Couldn't find the input table. " + message);
    if (m.contains("no such column") || m.contains("no such index"))
        return DataError(ErrNo::ItemNotFound, "Item not found in this collection. " + message);
    if (m.contains("syntax error")) return DataError(ErrNo::Syntax, "Syntax error. " + message);
    return DataError(ErrNo::Generic, message);
}

void ThrowSqlite(sqlite3 *db, int rc, const QString &context)
{
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    int ext = db ? sqlite3_extended_errcode(db) : rc;
    DataError e = MapSqliteError(rc, ext, msg);
    e.Source = context;
    throw e;
}

QString QuoteIdent(const QString &name)
{
    QString n = name;
    n.remove('[').remove(']');
    return "[" + n + "]";
}

QString ReadWriteUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) + "?mode=rw";
}

namespace {
// Every open connection of the program with the thread that began its last
// transaction: only that thread asks whether the connection holds a write,
// so the question never touches a connection another thread is using.
std::mutex g_openMutex;
std::unordered_map<const SqliteDb *, void *> &Registry() {
    static std::unordered_map<const SqliteDb *, void *> open;
    return open;
}
// The open connections whose reads wait out a held file.
std::unordered_set<const SqliteDb *> &WaitingOut() {
    static std::unordered_set<const SqliteDb *> waiting;
    return waiting;
}

void *ThisThread() {
    return QThread::currentThreadId();
}

// The thread mark of a connection that never counts as this program's.
void *const Elsewhere = reinterpret_cast<void *>(~uintptr_t(0));

// The files that connections of this thread hold in an open write.
QStringList HeldByThisThread() {
    QStringList files;
    void *self = ThisThread();
    std::lock_guard<std::mutex> lock(g_openMutex);
    for (const auto &[db, thread] : Registry()) {
        if (thread != self || !db->Handle() ||
            sqlite3_txn_state(db->Handle(), nullptr) != SQLITE_TXN_WRITE)
            continue;
        // Every file the write holds, the counter file too: each keeps
        // other workstations waiting.
        for (const auto &[schema, path] : db->Files())
            if (sqlite3_txn_state(db->Handle(), schema.toUtf8().constData()) ==
                    SQLITE_TXN_WRITE &&
                !files.contains(QFileInfo(path).fileName()))
                files << QFileInfo(path).fileName();
    }
    return files;
}

// The files of connections of this thread inside an open transaction, read
// or write; a transaction that has read nothing yet names its main file.
QStringList InTransactionOnThisThread() {
    QStringList files;
    void *self = ThisThread();
    std::lock_guard<std::mutex> lock(g_openMutex);
    for (const auto &[db, thread] : Registry()) {
        if (thread != self || !db->InTransaction())
            continue;
        const qsizetype before = files.size();
        for (const auto &[schema, path] : db->Files())
            if (sqlite3_txn_state(db->Handle(), schema.toUtf8().constData()) != SQLITE_TXN_NONE &&
                !files.contains(QFileInfo(path).fileName()))
                files << QFileInfo(path).fileName();
        if (files.size() == before)
            files << QFileInfo(db->Path()).fileName();
    }
    return files;
}

void Register(const SqliteDb *db) {
    static const bool probing = [] {
        OpenWrites::SetProbe(HeldByThisThread);
        OpenWrites::SetTransactionProbe(InTransactionOnThisThread);
        return true;
    }();
    Q_UNUSED(probing);
    std::lock_guard<std::mutex> lock(g_openMutex);
    Registry()[db] = nullptr;
}

void Unregister(const SqliteDb *db) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    Registry().erase(db);
    WaitingOut().erase(db);
}

void Begun(const SqliteDb *db) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    auto it = Registry().find(db);
    if (it != Registry().end() && it->second != Elsewhere)
        it->second = ThisThread();
}
} // namespace

void OpenConnections::WaitsOutHeldFiles(const SqliteDb &db) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    if (db.IsOpen())
        WaitingOut().insert(&db);
}

bool OpenConnections::WaitsOutHeldFilesOn(const SqliteDb &db) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    return WaitingOut().count(&db) > 0;
}

void OpenConnections::PlaysAnotherWorkstation(const SqliteDb &db) {
    std::lock_guard<std::mutex> lock(g_openMutex);
    auto it = Registry().find(&db);
    if (it != Registry().end())
        it->second = Elsewhere;
}

std::shared_ptr<SqliteDb> SqliteDb::Open(const QString &path, OpenMode mode, int busyTimeoutMs)
{
    std::shared_ptr<SqliteDb> db(new SqliteDb);
    db->m_path = path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    QString name;
    bool made = false;
    if (mode == OpenMode::Create) {
        flags |= SQLITE_OPEN_CREATE;
        name = path;
        made = !QFileInfo::exists(path);
    } else {
        // A missing file must stay missing: no create flag, and mode=rw.
        if (!QFileInfo::exists(path))
            throw DataError(ErrNo::FileNotFound, "Could not find file '" + path + "'.", "Open");
        name = ReadWriteUri(path);
    }
    int rc = sqlite3_open_v2(name.toUtf8().constData(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        DataError e = MapSqliteError(rc, rc, QString::fromUtf8(sqlite3_errstr(rc)) + " '" + path + "'");
        sqlite3_close(db->m_db);
        db->m_db = nullptr;
        throw e;
    }
    // The engine makes a file 0644 whatever the umask: a workstation running
    // as another user of the group could not write it. Its journals take the
    // file's mode.
    if (made)
        FileMode::GiveUserMode(path);
    sqlite3_extended_result_codes(db->m_db, 1);
    RegisterCaseFold(db->m_db);
    db->SetBusyTimeout(busyTimeoutMs);
    // The data folder may be on a network share: the rollback journal,
    // never WAL; text compares without case through the schema's collation.
    // Setting the journal reads the file's schema: a file another
    // workstation keeps readers out of is waited out on the window thread.
    HeldFile::WaitOutSchemaRead(*db, path, [&] {
        db->Exec("PRAGMA journal_mode=DELETE");
        db->Exec("PRAGMA foreign_keys=OFF");
        db->ReadFiles();
    });
    Register(db.get());
    return db;
}

SqliteDb::~SqliteDb()
{
    Unregister(this);
    FinalizeStatements();
    if (m_db) sqlite3_close_v2(m_db);
}

void SqliteDb::Close()
{
    Unregister(this);
    m_files.clear();
    m_tableSchemas.clear();
    FinalizeStatements();
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteDb::FinalizeStatements()
{
    for (const Cached &c : std::as_const(m_statements)) sqlite3_finalize(c.st);
    m_statements.clear();
}

static void RequireConnection(sqlite3 *db)
{
    if (!db) throw DataError(3420, "Object invalid or no longer set.", "SqliteDb");
}

sqlite3_stmt *SqliteDb::Prepare(const QString &sql)
{
    RequireConnection(m_db);
    sqlite3_stmt *st = nullptr;
    QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr);
    if (rc != SQLITE_OK) ThrowSqlite(m_db, rc, sql);
    ++m_prepares;
    return st;
}

sqlite3_stmt *SqliteDb::Borrow(const QString &sql, bool &cached)
{
    RequireConnection(m_db);
    auto it = m_statements.find(sql);
    if (it != m_statements.end() && !it->inUse) {
        it->inUse = true;
        it->lastUse = ++m_useTick;
        cached = true;
        return it->st;
    }
    sqlite3_stmt *st = Prepare(sql);
    // A text already lent out (a statement run from inside its own run)
    // gets a statement of its own for this call.
    cached = it == m_statements.end();
    if (cached) {
        if (m_statements.size() >= StatementCacheSize) {
            auto oldest = m_statements.end();
            for (auto c = m_statements.begin(); c != m_statements.end(); ++c)
                if (!c->inUse && (oldest == m_statements.end() || c->lastUse < oldest->lastUse))
                    oldest = c;
            if (oldest != m_statements.end()) {
                sqlite3_finalize(oldest->st);
                m_statements.erase(oldest);
            }
        }
        m_statements.insert(sql, Cached{st, ++m_useTick, true});
    }
    return st;
}

void SqliteDb::GiveBack(const QString &sql, sqlite3_stmt *st, bool cached)
{
    if (!cached) {
        sqlite3_finalize(st);
        return;
    }
    // Reset ends the statement's read of the file (its shared lock). The
    // values stay bound until the next call binds every parameter again
    // (BindAll), which costs less than clearing them here.
    sqlite3_reset(st);
    auto it = m_statements.find(sql);
    if (it != m_statements.end() && it->st == st) it->inUse = false;
    else sqlite3_finalize(st);
}

class SqliteDb::Lent {
public:
    Lent(SqliteDb &db, const QString &sql) : m_db(db), m_sql(sql), st(db.Borrow(sql, m_cached)) {}
    ~Lent() { m_db.GiveBack(m_sql, st, m_cached); }
    Lent(const Lent &) = delete;
    Lent &operator=(const Lent &) = delete;

private:
    SqliteDb &m_db;
    const QString &m_sql;
    bool m_cached = false;

public:
    sqlite3_stmt *st;
};

void SqliteDb::Exec(const QString &sql)
{
    RequireConnection(m_db);
    if (sql.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive))
        Begun(this);
    char *err = nullptr;
    int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) ThrowSqlite(m_db, rc, sql);
}

int64_t SqliteDb::Execute(const QString &sql, const std::vector<Value> &params)
{
    const Held held = HeldNow();
    int64_t changes = 0;
    {
        Lent s(*this, sql);
        BindAll(m_db, s.st, params);
        int rc;
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {}
        if (rc != SQLITE_DONE) ThrowSqlite(m_db, rc, sql);
        changes = sqlite3_changes64(m_db);
    }
    CheckRankAfter(held, sql);
    return changes;
}

SqliteResult SqliteDb::Query(const QString &sql, const std::vector<Value> &params)
{
    // A read of a connection handed to the windows waits out a held file
    // (HeldFile::WaitOutRead); any other is one try.
    SqliteResult r;
    HeldFile::WaitOutRead(*this, [&] {
        const Held held = HeldNow();
        r = QueryRows(sql, params);
        CheckRankAfter(held, sql);
    });
    return r;
}

SqliteResult SqliteDb::QueryRows(const QString &sql, const std::vector<Value> &params)
{
    Lent s(*this, sql);
    BindAll(m_db, s.st, params);
    SqliteResult r;
    int n = sqlite3_column_count(s.st);
    for (int c = 0; c < n; ++c) {
        SqliteColumn col;
        col.name = QString::fromUtf8(sqlite3_column_name(s.st, c));
        const char *decl = sqlite3_column_decltype(s.st, c);
        col.declType = decl ? QString::fromUtf8(decl) : QString();
        col.kind = StoredValue::KindOfDeclType(col.declType);
        r.columns.push_back(col);
    }
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        std::vector<Value> row;
        row.reserve(size_t(n));
        for (int c = 0; c < n; ++c) row.push_back(ReadColumn(s.st, c, r.columns[size_t(c)].kind));
        r.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) ThrowSqlite(m_db, rc, sql);
    return r;
}

Value SqliteDb::Scalar(const QString &sql, const std::vector<Value> &params)
{
    SqliteResult r = Query(sql, params);
    if (r.rows.empty() || r.rows[0].empty()) return Value();
    return r.rows[0][0];
}

int64_t SqliteDb::LastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

void SqliteDb::Attach(const QString &path, const QString &alias)
{
    RequireConnection(m_db);
    if (const int rank = DataFileRank::Of(path); rank >= 0) {
        for (const File &f : m_files)
            if (f.rank >= rank)
                throw DataError(ErrNo::Generic,
                                "The data file " + QFileInfo(path).fileName() +
                                    " cannot be reached after " + QFileInfo(f.path).fileName() +
                                    ": every connection reaches the data files in one order, "
                                    "the counter file last.",
                                "Attach");
    }
    if (!QFileInfo::exists(path))
        throw DataError(ErrNo::FileNotFound, "Could not find file '" + path + "'.", "Attach");
    try {
        // Attaching reads the schema of the file and of every file of the
        // connection not read yet: a file another workstation keeps readers
        // out of is waited out on the window thread, as a read is.
        HeldFile::WaitOutSchemaRead(*this, path, [&] {
            Execute("ATTACH DATABASE ? AS " + QuoteIdent(alias), {Value(ReadWriteUri(path))});
        });
    } catch (...) {
        ReadFiles();
        throw;
    }
    ReadFiles();
}

void SqliteDb::Detach(const QString &alias)
{
    try {
        Exec("DETACH DATABASE " + QuoteIdent(alias));
    } catch (...) {
        ReadFiles();
        throw;
    }
    ReadFiles();
}

void SqliteDb::ReadFiles()
{
    m_tableSchemas.clear();
    m_files.clear();
    const SqliteResult list = QueryRows("PRAGMA database_list");
    for (const auto &row : list.rows) {
        const QString schema = NullToEmpty(row[1]);
        if (schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
            continue;
        const QString path = NullToEmpty(row[2]);
        m_files.push_back(
            {schema, schema.toUtf8(), path, path.isEmpty() ? -1 : DataFileRank::Of(path)});
    }
}

std::vector<std::pair<QString, QString>> SqliteDb::Files() const
{
    std::vector<std::pair<QString, QString>> out;
    for (const File &f : m_files) out.emplace_back(f.schema, f.path);
    return out;
}

QString SqliteDb::SchemaOfTable(const QString &table)
{
    RequireConnection(m_db);
    const QString key = table.toCaseFolded();
    if (auto it = m_tableSchemas.constFind(key); it != m_tableSchemas.constEnd()) return *it;
    const QByteArray name = table.toUtf8();
    // In the order an unqualified name is found: temp, main, then the
    // attached files.
    std::vector<std::pair<QString, QByteArray>> schemas{{QStringLiteral("temp"), "temp"}};
    for (const File &f : m_files) schemas.emplace_back(f.schema, f.schemaUtf8);
    for (const auto &[schema, utf8] : schemas) {
        // Without a column name this only asks whether the schema read so
        // far has a table (not a view) of that name.
        if (sqlite3_table_column_metadata(m_db, utf8.constData(), name.constData(), nullptr,
                                          nullptr, nullptr, nullptr, nullptr,
                                          nullptr) == SQLITE_OK) {
            m_tableSchemas.insert(key, schema);
            return schema;
        }
    }
    return QString();
}

SqliteDb::Held SqliteDb::HeldNow() const
{
    // Outside a transaction each statement takes its files in attach order,
    // which Attach keeps in rank, and lets them go when it ends.
    Held held;
    if (!InTransaction()) return held;
    for (size_t i = 0; i < m_files.size() && i < 64; ++i) {
        if (sqlite3_txn_state(m_db, m_files[i].schemaUtf8.constData()) == SQLITE_TXN_NONE)
            continue;
        held.mask |= uint64_t(1) << i;
        held.highest = std::max(held.highest, m_files[i].rank);
    }
    return held;
}

namespace {
const QString OutOfRankText = QStringLiteral("A transaction took ");
const QString OutOfRankReason =
    QStringLiteral(" while it held a data file ranked after it: every connection reaches the "
                   "data files in one order, the counter file last.");
} // namespace

bool IsOutOfRank(const DataError &e)
{
    return e.Number == ErrNo::Generic && e.Description.startsWith(OutOfRankText) &&
           e.Description.endsWith(OutOfRankReason);
}

void SqliteDb::CheckRankAfter(const Held &before, const QString &sql) const
{
    if (before.highest < 0 || !m_db) return;
    for (size_t i = 0; i < m_files.size() && i < 64; ++i) {
        const File &f = m_files[i];
        if (f.rank < 0 || f.rank >= before.highest || (before.mask & (uint64_t(1) << i)))
            continue;
        if (sqlite3_txn_state(m_db, f.schemaUtf8.constData()) == SQLITE_TXN_NONE) continue;
        throw DataError(ErrNo::Generic,
                        OutOfRankText + QFileInfo(f.path).fileName() + OutOfRankReason, sql);
    }
}

void SqliteDb::Begin(bool immediate) { Exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN"); }
void SqliteDb::Commit() { Exec("COMMIT"); }
void SqliteDb::Rollback()
{
    if (InTransaction()) Exec("ROLLBACK");
}
bool SqliteDb::InTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }
namespace {
std::atomic<int> g_windowThreadBusyWaits{0};
}

int SqliteDb::WindowThreadBusyWaits() { return g_windowThreadBusyWaits.load(); }

int SqliteDb::PollWhileBusy(void *self, int count)
{
    if (count >= static_cast<SqliteDb *>(self)->m_busyTimeoutMs) return 0;
    sqlite3_sleep(1);
    return 1;
}

// Every busy handler of a connection is asked through here, so a wait of
// the window thread is counted whoever decides how long it lasts.
int SqliteDb::OnBusy(void *self, int count) {
    const auto *db = static_cast<SqliteDb *>(self);
    const int again = db->m_busyHandler(db->m_busyArg, count);
    if (again && count == 0 && WindowThread::IsCurrent())
        ++g_windowThreadBusyWaits;
    return again;
}

void SqliteDb::SetBusyHandler(BusyHandler handler, void *arg) {
    RequireConnection(m_db);
    m_busyHandler = handler;
    m_busyArg = arg;
    if (handler)
        sqlite3_busy_handler(m_db, &SqliteDb::OnBusy, this);
    else
        sqlite3_busy_handler(m_db, nullptr, nullptr);
}

void SqliteDb::SetBusyTimeout(int ms) {
    RequireConnection(m_db);
    m_busyTimeoutMs = ms;
    SetBusyHandler(ms > 0 ? &SqliteDb::PollWhileBusy : nullptr, this);
}

bool SqliteDb::TableExists(const QString &table, const QString &schema)
{
    return !Query("SELECT 1 FROM " + QuoteIdent(schema) + ".sqlite_master WHERE type='table' AND name=? COLLATE NOCASE",
                  {Value(table)}).rows.empty();
}

std::vector<SqliteColumn> SqliteDb::TableColumns(const QString &table, const QString &schema)
{
    SqliteResult r = Query("PRAGMA " + QuoteIdent(schema) + ".table_info(" + QuoteIdent(table) + ")");
    std::vector<SqliteColumn> out;
    for (auto &row : r.rows) {
        SqliteColumn c;
        c.name = row[size_t(r.ColumnIndex("name"))].ToText();
        c.declType = NullToEmpty(row[size_t(r.ColumnIndex("type"))]);
        c.kind = StoredValue::KindOfDeclType(c.declType);
        c.hasDefault = !row[size_t(r.ColumnIndex("dflt_value"))].IsNull();
        bool pk = NullToZero(row[size_t(r.ColumnIndex("pk"))]) != 0;
        if (pk && c.declType.compare("INTEGER", Qt::CaseInsensitive) == 0) c.kind = StoredValue::Kind::Counter;
        out.push_back(c);
    }
    return out;
}

int SqliteResult::ColumnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

const Value &SqliteResult::At(size_t row, const QString &column) const
{
    int c = ColumnIndex(column);
    if (c < 0) throw DataError(ErrNo::ItemNotFound, "Item not found in this collection. " + column);
    return rows.at(row)[size_t(c)];
}
