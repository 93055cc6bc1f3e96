#include "data/LiveBackup.h"
#include "data/CreateDBs.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/Log.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <memory>
#include <span>
#include <unordered_map>
#include <sqlite3.h>

namespace LiveBackup {

namespace {
using namespace MSAccessLayerShared;

// Fewest rows read at once when the limit is near: rows the backup holds
// already are passed over without counting.
constexpr size_t MinBatchRows = 100;

// A prepared statement that is finalised however its scope is left.
class Statement {
  public:
    Statement(sqlite3 *db, const QString &sql) : m_db(db) {
        int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            ThrowSqlite(db, rc, sql);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }
    // SQLITE_ROW or SQLITE_DONE; anything else raises the engine's error.
    int Step() {
        int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            sqlite3_reset(m_stmt);
            ThrowSqlite(m_db, rc);
        }
        return rc;
    }
    void Reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    void Bind(int i, sqlite3_value *v) { Check(sqlite3_bind_value(m_stmt, i, v)); }
    void Bind(int i, int64_t v) { Check(sqlite3_bind_int64(m_stmt, i, v)); }
    // The text must outlive the statement's next step.
    void BindText(int i, const QByteArray &v) {
        Check(sqlite3_bind_text(m_stmt, i, v.constData(), int(v.size()), SQLITE_STATIC));
    }

  private:
    void Check(int rc) {
        if (rc != SQLITE_OK)
            ThrowSqlite(m_db, rc);
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// A copy of one column value as the engine stores it: the backup receives
// exactly the bytes and storage class of the source.
struct ValueFree {
    void operator()(sqlite3_value *v) const { sqlite3_value_free(v); }
};
using ValuePtr = std::unique_ptr<sqlite3_value, ValueFree>;


// Rolls back an open transaction when its scope is left by an error.
struct TransactionGuard {
    SqliteDb &db;
    ~TransactionGuard() {
        try {
            db.Rollback();
        } catch (const DataError &) {
            // The connection is closed with the failure anyway.
        }
    }
};

std::optional<int64_t> ColumnNumber(sqlite3_stmt *s, int col) {
    if (sqlite3_column_type(s, col) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(s, col);
}

QStringList TablesOf(SqliteDb &db) {
    QStringList out;
    for (const auto &row :
         db.Query("SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid").rows) {
        QString name = NullToEmpty(row[0]);
        // The engine's own tables and the system tables are not data.
        if (name.startsWith("sqlite_", Qt::CaseInsensitive) || name.startsWith("MSys"))
            continue;
        out << name;
    }
    return out;
}

QStringList ColumnNames(SqliteDb &db, const QString &table) {
    QStringList out;
    for (const SqliteColumn &c : db.TableColumns(table))
        out << c.name;
    return out;
}

// Where a failure happened, for its message.
struct Where {
    QString table;
    QString field; // set only when a field of the source is missing in the backup
    int64_t key = 0;
};

std::shared_ptr<SqliteDb> OpenBackup(const QString &setPath, const QString &file) {
    if (!QFileInfo(setPath).isDir())
        throw DataError(3044, "'" + QDir::toNativeSeparators(setPath) +
                                  "' isn't a valid path.  Make sure that the path name is spelled "
                                  "correctly and that you are connected to the server on which the "
                                  "file resides.");
    // No busy wait: a backup file in use elsewhere fails the open at once.
    auto db = SqliteDb::Open(setPath + file, SqliteDb::OpenMode::Existing, 0);
    // Exclusive: the lock taken now is held until the file is closed. Only
    // the backup file's own: the source attached later is shared as usual.
    db->Exec("PRAGMA main.locking_mode=EXCLUSIVE");
    // Room for the indexes of a large table, so adding rows in change-number
    // order does not read their pages back from the file again and again.
    db->Exec("PRAGMA main.cache_size=-32768");
    db->Exec("BEGIN EXCLUSIVE");
    db->Exec("COMMIT");
    return db;
}

// The source file, attached read-only to the backup's connection so rows are
// copied inside the engine. Reading it tries the source as quickly as the
// source's own connection does (another workstation's short save goes
// through meanwhile); the backup itself, locked already, never waits.
void AttachSource(SqliteDb &bak, const QString &sourcePath) {
    if (!QFileInfo::exists(sourcePath))
        throw DataError(ErrNo::FileNotFound, "Could not find file '" + sourcePath + "'.");
    QString uri = ReadWriteUri(sourcePath);
    uri.replace("?mode=rw", "?mode=ro");
    bak.SetBusyTimeout(HeldFile::QuickTryMs);
    bak.Execute("ATTACH DATABASE ? AS src", {Value(uri)});
}

// One source row above the mark, as its key read found it.
struct SourceKey {
    int64_t rowId = 0;
    bool keyRead = false;  // the key was read (not needed for a backup table empty at first)
    bool wholeKey = false; // the key is a whole number (keyNumber)
    int64_t keyNumber = 0;
    ValuePtr key; // the key as stored, for a key of any other kind
    std::optional<int64_t> change;
};

// The backup's copy of a row: where it is and how new it is.
struct BackupCopy {
    int64_t rowId = 0;
    std::optional<int64_t> change;
};

// A JSON array of whole numbers, the one list parameter SQLite takes
// (json_each), so a batch goes into one statement bound as one value.
QByteArray JsonNumbers(std::span<const int64_t> numbers) {
    QByteArray out("[");
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i)
            out += ',';
        out += QByteArray::number(qlonglong(numbers[i]));
    }
    out += ']';
    return out;
}

struct TableCopy {
    SqliteDb &src;
    SqliteDb &bak; // the source file is attached to it as "src"
    QString table;
    TableFields fields;
    QStringList copied; // source columns that are copied, in order
    bool everyField;    // every source column is copied (none is an "OLD" field)
    const PassHooks &hooks;
    Where &where;
    bool cancelled = false;

    int32_t Limit() const { return hooks.RowLimit ? hooks.RowLimit() : DefaultRowLimit; }

    // The first copied field the backup table lacks; empty when none.
    QString MissingField(const QStringList &have) const {
        for (const QString &f : copied)
            if (!have.contains(f, Qt::CaseInsensitive))
                return f;
        return QString();
    }

    std::optional<int64_t> Mark(bool &empty) {
        Statement s(bak.Handle(), "SELECT " + QuoteIdent(fields.ChangeField) + " FROM main." +
                                      QuoteIdent(table) + " ORDER BY " +
                                      QuoteIdent(fields.ChangeField) + " DESC LIMIT 25");
        std::vector<std::optional<int64_t>> newest;
        while (s.Step() == SQLITE_ROW)
            newest.push_back(ColumnNumber(s.get(), 0));
        empty = newest.empty();
        return MarkOf(newest);
    }

    // The source rows above the mark, in change-number order: their rowids,
    // keys and change numbers, read in one short read on the source's own
    // connection.
    // Without the keys the read needs only the change-number index.
    std::vector<SourceKey> KeysAbove(const std::optional<int64_t> &mark, bool withKeys) {
        const QString chg = QuoteIdent(fields.ChangeField);
        const QString above =
            " FROM " + QuoteIdent(table) + " WHERE " + chg + (mark ? " > ?" : " IS NOT NULL");
        Statement s(src.Handle(), "SELECT _rowid_, " + chg + ", " +
                                      (withKeys ? QuoteIdent(fields.KeyField) : QString("NULL")) +
                                      above + " ORDER BY " + chg + ", _rowid_");
        // Counted first (from the same index): growing the list row by row
        // would move every key again and again on a large table.
        Statement count(src.Handle(), "SELECT count(*)" + above);
        if (mark) {
            s.Bind(1, *mark);
            count.Bind(1, *mark);
        }
        std::vector<SourceKey> keys;
        if (count.Step() == SQLITE_ROW)
            keys.reserve(size_t(sqlite3_column_int64(count.get(), 0)));
        while (s.Step() == SQLITE_ROW) {
            SourceKey k;
            k.rowId = sqlite3_column_int64(s.get(), 0);
            k.change = ColumnNumber(s.get(), 1);
            if (withKeys)
                ReadKey(k, s.get(), 2);
            keys.push_back(std::move(k));
        }
        return keys;
    }

    static void ReadKey(SourceKey &k, sqlite3_stmt *s, int col) {
        k.keyRead = true;
        k.wholeKey = sqlite3_column_type(s, col) == SQLITE_INTEGER;
        if (k.wholeKey)
            k.keyNumber = sqlite3_column_int64(s, col);
        else
            k.key.reset(sqlite3_value_dup(sqlite3_column_value(s, col)));
    }

    // The key of a source row as a message names it (0 when not a number).
    int64_t KeyForMessage(const SourceKey &k) {
        if (!k.keyRead) {
            Statement s(src.Handle(), "SELECT " + QuoteIdent(fields.KeyField) + " FROM " +
                                          QuoteIdent(table) + " WHERE _rowid_ = ?");
            s.Bind(1, k.rowId);
            if (s.Step() == SQLITE_ROW && sqlite3_column_type(s.get(), 0) == SQLITE_INTEGER)
                return sqlite3_column_int64(s.get(), 0);
            return 0;
        }
        return k.wholeKey ? k.keyNumber : 0;
    }

    // Whether the backup table has a unique index on the key field alone:
    // then a row of a key it holds already can never be added twice.
    bool KeyIsUnique() {
        for (const auto &index :
             bak.Query("SELECT name FROM pragma_index_list(?) WHERE \"unique\"",
                       {Value(table)})
                 .rows) {
            const SqliteResult cols = bak.Query("SELECT name FROM pragma_index_info(?)",
                                                {Value(NullToEmpty(index[0]))});
            if (cols.rows.size() == 1 &&
                NullToEmpty(cols.rows[0][0]).compare(fields.KeyField, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    // The backup's copies of a batch's whole-number keys, found in one
    // statement; keys of any other kind are looked up one by one.
    std::unordered_map<int64_t, BackupCopy> CopiesOf(const std::vector<SourceKey> &keys,
                                                     size_t from, size_t n) {
        std::vector<int64_t> numbers;
        for (size_t i = from; i < from + n; ++i)
            if (keys[i].wholeKey)
                numbers.push_back(keys[i].keyNumber);
        std::unordered_map<int64_t, BackupCopy> out;
        if (numbers.empty())
            return out;
        Statement s(bak.Handle(), "SELECT " + QuoteIdent(fields.KeyField) + ", _rowid_, " +
                                      QuoteIdent(fields.ChangeField) + " FROM main." +
                                      QuoteIdent(table) + " WHERE " +
                                      QuoteIdent(fields.KeyField) +
                                      " IN (SELECT value FROM json_each(?))");
        const QByteArray json = JsonNumbers(numbers);
        s.BindText(1, json);
        while (s.Step() == SQLITE_ROW)
            out.emplace(sqlite3_column_int64(s.get(), 0),
                        BackupCopy{sqlite3_column_int64(s.get(), 1), ColumnNumber(s.get(), 2)});
        return out;
    }

    std::optional<BackupCopy> CopyOf(const SourceKey &k, Statement &lookup) {
        lookup.Reset();
        lookup.Bind(1, k.key.get());
        std::optional<BackupCopy> found;
        if (lookup.Step() == SQLITE_ROW)
            found = BackupCopy{sqlite3_column_int64(lookup.get(), 0),
                               ColumnNumber(lookup.get(), 1)};
        lookup.Reset();
        return found;
    }

    // Copies rows above the mark until the limit; true when the last source
    // row was reached.
    bool Run() {
        const QStringList have = ColumnNames(bak, table);
        const QString missing = MissingField(have);
        bool empty = false;
        const std::optional<int64_t> mark = Mark(empty);
        const bool searchable = have.contains(fields.KeyField, Qt::CaseInsensitive) &&
                                have.contains(fields.ChangeField, Qt::CaseInsensitive);
        // A backup table that held no row when its turn began, and cannot
        // take a key twice, holds none of the rows above the mark: they are
        // all added without being looked up. (This is every first pass.)
        const bool fresh = empty && searchable && KeyIsUnique();
        const std::vector<SourceKey> keys = KeysAbove(mark, !fresh);
        // A table filled from empty whose rows all go over now, field for
        // field into the same fields, is one batch copied whole by the
        // engine (see WholeTableRows).
        const bool whole = fresh && missing.isEmpty() && everyField && SameFields(have) &&
                           keys.size() <= WholeTableRows &&
                           keys.size() <= size_t(std::max(Limit(), 0));

        QStringList quoted, sets;
        for (const QString &f : copied) {
            quoted << QuoteIdent(f);
            sets << QuoteIdent(f);
        }
        const QString t = QuoteIdent(table);
        const QString cols = quoted.join(", ");
        // A backup without the key or change field cannot be searched: its
        // first row to copy names the missing field.
        std::unique_ptr<Statement> lookup, insertMany, insertOne, update;
        if (searchable)
            lookup = std::make_unique<Statement>(
                bak.Handle(), "SELECT _rowid_, " + QuoteIdent(fields.ChangeField) + " FROM main." +
                                  t + " WHERE " + QuoteIdent(fields.KeyField) + " IS ? LIMIT 1");
        if (missing.isEmpty()) {
            // The rows are copied inside the engine, from the source file
            // attached to the backup's connection: no value passes through
            // the program, and a batch of new rows is one statement.
            insertMany = std::make_unique<Statement>(
                bak.Handle(), "INSERT INTO main." + t + " (" + cols + ") SELECT " + cols +
                                  " FROM src." + t +
                                  " WHERE _rowid_ IN (SELECT value FROM json_each(?))");
            insertOne = std::make_unique<Statement>(
                bak.Handle(), "INSERT INTO main." + t + " (" + cols + ") SELECT " + cols +
                                  " FROM src." + t + " WHERE _rowid_ = ?");
            update = std::make_unique<Statement>(
                bak.Handle(), "UPDATE main." + t + " SET (" + sets.join(", ") + ") = (SELECT " +
                                  cols + " FROM src." + t +
                                  " WHERE _rowid_ = ?1) WHERE _rowid_ = ?2 AND EXISTS (SELECT 1 "
                                  "FROM src." +
                                  t + " WHERE _rowid_ = ?1)");
        }

        int32_t count = 0;
        size_t pos = 0;
        QElapsedTimer sinceYield;
        sinceYield.start();
        while (pos < keys.size() && count < Limit() && !cancelled) {
            const size_t wanted = std::max(MinBatchRows, size_t(Limit() - count));
            const size_t n =
                whole ? keys.size() : std::min({BatchRows, wanted, keys.size() - pos});
            const auto copies = searchable && !fresh ? CopiesOf(keys, pos, n)
                                                     : std::unordered_map<int64_t, BackupCopy>();

            // Which rows of the batch are copied, decided and shown row by
            // row before anything is written, so a Cancel after a row
            // leaves exactly the rows before it to write.
            std::vector<int64_t> inserts;
            std::vector<std::pair<const SourceKey *, int64_t>> updates; // row, backup rowid
            const size_t first = pos;
            for (size_t i = first; i < first + n && count < Limit(); ++i) {
                const SourceKey &k = keys[i];
                ++pos;
                std::optional<BackupCopy> copy;
                if (searchable && !fresh) {
                    if (k.wholeKey) {
                        auto it = copies.find(k.keyNumber);
                        if (it != copies.end())
                            copy = it->second;
                    } else {
                        copy = CopyOf(k, *lookup);
                    }
                }
                // A copy without a change value is older than any numbered row.
                const bool newer = !copy || !copy->change || *copy->change < *k.change;
                if (newer) {
                    // Only a row that is copied meets the field the backup lacks.
                    if (!missing.isEmpty()) {
                        where.key = KeyForMessage(k);
                        where.field = missing;
                        throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
                    }
                    if (copy)
                        updates.emplace_back(&k, copy->rowId);
                    else
                        inserts.push_back(k.rowId);
                    ++count;
                }
                if (hooks.RowDone)
                    hooks.RowDone(table, count);
                IdleEvery500(count);
                if (hooks.Yield && sinceYield.hasExpired(YieldEveryMs)) {
                    hooks.Yield();
                    sinceYield.start();
                }
                if (hooks.CancelRequested && hooks.CancelRequested()) {
                    cancelled = true;
                    break;
                }
            }
            if (whole && inserts.size() == keys.size() && CopyWhole(inserts.size()))
                continue;
            // A whole table cancelled or changed part-way goes in batches.
            for (size_t from = 0; from == 0 || from < inserts.size(); from += BatchRows) {
                const std::span<const int64_t> part =
                    std::span<const int64_t>(inserts).subspan(
                        from, std::min(BatchRows, inserts.size() - from));
                if (part.empty() && updates.empty())
                    break;
                // Deferred: a write takes the backup file's lock (held
                // already) and a read of the source only a shared lock for
                // the moment.
                bak.Exec("BEGIN");
                TransactionGuard guard{bak};
                WriteInserts(part, keys, *insertMany, *insertOne);
                if (from == 0)
                    for (const auto &[k, bakRowId] : updates) {
                        where.key = KeyForMessage(*k);
                        update->Reset();
                        update->Bind(1, k->rowId);
                        update->Bind(2, bakRowId);
                        StepOrSkip(*update);
                    }
                bak.Exec("COMMIT");
            }
        }
        return pos >= keys.size();
    }

    // Whether the backup's fields are the copied fields, in their order.
    bool SameFields(const QStringList &have) const {
        if (have.size() != copied.size())
            return false;
        for (qsizetype i = 0; i < have.size(); ++i)
            if (have[i].compare(copied[i], Qt::CaseInsensitive) != 0)
                return false;
        return true;
    }

    // Copies the whole source table in one statement, which lets the engine
    // move the stored rows and index entries as they are rather than build
    // each row and index entry again. Only when the source, as this
    // transaction reads it, holds as many rows as were chosen, all of them
    // numbered (a row without a change value is never copied); otherwise,
    // or when the statement fails, nothing is written and false returned.
    bool CopyWhole(size_t chosen) {
        const QString t = QuoteIdent(table);
        bak.Exec("BEGIN");
        TransactionGuard guard{bak};
        const SqliteResult n = bak.Query("SELECT count(*), count(" +
                                         QuoteIdent(fields.ChangeField) + ") FROM src." + t);
        if (n.rows.empty() || n.rows[0][0].ToInt64() != int64_t(chosen) ||
            n.rows[0][1].ToInt64() != int64_t(chosen))
            return false;
        try {
            bak.Execute("INSERT INTO main." + t + " SELECT * FROM src." + t);
            bak.Exec("COMMIT");
        } catch (const DataError &) {
            // Met again, and reported with its row, when the rows go in
            // batches.
            return false;
        }
        return true;
    }

    // New rows go in with one statement; when that fails (one of them breaks
    // a unique index of the backup, say) the statement takes back its own
    // rows, and they go in one by one: only a row at fault is passed over,
    // and any other failure names its row.
    void WriteInserts(std::span<const int64_t> rowIds, const std::vector<SourceKey> &keys,
                      Statement &insertMany, Statement &insertOne) {
        if (rowIds.empty())
            return;
        const QByteArray json = JsonNumbers(rowIds);
        insertMany.Reset();
        insertMany.BindText(1, json);
        try {
            insertMany.Step();
            insertMany.Reset();
            return;
        } catch (const DataError &) {
            // The failure is met again row by row, naming its row; unless
            // the engine gave up the whole transaction.
            if (!bak.InTransaction())
                throw;
        }
        std::unordered_map<int64_t, const SourceKey *> byRowId;
        for (const SourceKey &k : keys)
            byRowId.emplace(k.rowId, &k);
        for (int64_t rowId : rowIds) {
            const SourceKey *k = byRowId[rowId];
            where.key = k ? KeyForMessage(*k) : 0;
            insertOne.Reset();
            insertOne.Bind(1, rowId);
            StepOrSkip(insertOne);
        }
    }

    // A row deleted at the source stays in the backup, and its unique value
    // may since have gone to a row of another key. Stopping here would stop
    // every later pass at this same row, so the row is logged and passed
    // over; the rest of the set stays current.
    void StepOrSkip(Statement &write) {
        try {
            write.Step();
        } catch (const DataError &e) {
            if (e.Number != ErrNo::DuplicateKey)
                throw;
            PlatformLog::Write(
                SkippedRecordText(e.Number, e.Description, where.key, where.table));
        }
        write.Reset();
    }
};

} // namespace

QString SetFolder(int16_t set) {
    return QString("LiveBac%1/").arg(set == 2 ? 2 : 1);
}

QStringList FilesToBackUp(const QString &dataPath) {
    const QStringList skipped = SkippedFiles.split(',');
    QStringList out;
    for (const QString &f :
         QDir(dataPath).entryList({"*.kv3"}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        bool skip = false;
        for (const QString &s : skipped)
            skip = skip || f.compare(s, Qt::CaseInsensitive) == 0;
        if (!skip)
            out << f;
    }
    return out;
}

TableFields FieldsOf(const QString &fileName, const QString &table, const QStringList &columns) {
    auto first = [&](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (columns.contains(QString(n), Qt::CaseSensitive))
                return QString(n);
        return QString();
    };
    const QString upper = fileName.toUpper();
    if (upper == "DEFAULTS.KV3" && table == "Version") {
        QString rn = first({"RecordNumber"});
        return {rn, rn};
    }
    TableFields f;
    f.ChangeField = first({"ChangeNumber", "ChangeNum", "ChgNum"});
    f.KeyField = upper == "DESTS.KV3" ? first({"IDSequence"})
                                      : first({"SerialNumber", "SerialNum", "SerNum"});
    return f;
}

bool IsCopiedField(const QString &field) {
    return field.left(3).toUpper() != "OLD";
}

std::optional<int64_t> MarkOf(const std::vector<std::optional<int64_t>> &newestFirst) {
    if (newestFirst.empty())
        return -1;
    return newestFirst.back();
}

QString FieldFailureText(int number, const QString &description, const QString &field, int64_t key,
                         const QString &table) {
    return "Error " + QString::number(number) + " (" + description +
           ") has occured while copying field " + field + " in record " + QString::number(key) +
           " in table '" + table + "'.  Stopping LiveBacs!";
}

namespace {
QString RecordText(int number, const QString &description, int64_t key, const QString &table,
                   const char *ending) {
    return "Error " + QString::number(number) + " (" + description +
           ") has occured while copying record " + QString::number(key) + " in table '" + table +
           "'.  " + ending;
}
} // namespace

QString RecordFailureText(int number, const QString &description, int64_t key,
                          const QString &table) {
    return RecordText(number, description, key, table, "Stopping LiveBacs!");
}

QString SkippedRecordText(int number, const QString &description, int64_t key,
                          const QString &table) {
    return RecordText(number, description, key, table, "Skipping this record!");
}

QString HeldFileText(const QString &file, int16_t set) {
    return "LiveBac " + QString::number(set) + ": " + file +
           " was not backed up in this pass: another workstation is holding it.  The next pass "
           "tries it again.";
}

QString CannotUseText(const QString &table, const QString &file, const QString &keyField,
                      const QString &changeField) {
    return "Table " + table + " in Database " + file +
           " can't use Livebacs.  The Serial Number field is '" + keyField +
           "' and the Change Number Field is '" + changeField + "' - I'm skipping this one!";
}

PassResult RunPass(int16_t set, const PassHooks &hooks) {
    PassResult result;
    result.Complete = true;
    const QString dataPath = KVTGlobals::DataPath;
    const QString setPath = dataPath + SetFolder(set);
    Where where;
    int16_t srcHandle = 0;
    int16_t bakHandle = 0;
    bool cancelled = false;
    auto closeAll = [&] {
        if (bakHandle)
            CloseDBHandle(bakHandle);
        if (srcHandle)
            CloseDBHandle(srcHandle);
    };
    // One data file: each of its tables in turn.
    const auto backUpFile = [&](const QString &file, bool &openingBackup, bool &tableStarted) {
        GetFreeDBHandle(srcHandle);
        // The pass runs on the window's thread: the source is tried quickly,
        // never waited for, and is passed over while another workstation
        // holds it.
        DBHandles(srcHandle) =
            SqliteDb::Open(dataPath + file, SqliteDb::OpenMode::Existing, HeldFile::QuickTryMs);
        SqliteDb &src = *DBHandles(srcHandle);
        for (const QString &table : TablesOf(src)) {
            where = Where{table, QString(), 0};
            tableStarted = false;
            const QStringList columns = ColumnNames(src, table);
            const TableFields fields = FieldsOf(file, table, columns);
            if (fields.ChangeField.isEmpty() || fields.KeyField.isEmpty()) {
                Dialogs::MsgBox(CannotUseText(table, file, fields.KeyField, fields.ChangeField),
                                Msg::OKOnly);
                continue;
            }
            GetFreeDBHandle(bakHandle);
            openingBackup = true;
            DBHandles(bakHandle) = OpenBackup(setPath, file);
            openingBackup = false;
            AttachSource(*DBHandles(bakHandle), dataPath + file);
            if (hooks.TableStarted)
                hooks.TableStarted(table);
            tableStarted = true;
            if (hooks.Yield)
                hooks.Yield();

            QStringList copied;
            for (const QString &c : columns)
                if (IsCopiedField(c))
                    copied << c;
            TableCopy copy{src,    *DBHandles(bakHandle), table,
                           fields, copied, copied.size() == columns.size(),
                           hooks,  where};
            const bool reachedEnd = copy.Run();
            // Asked again after the table: a table with nothing to copy
            // asks nothing in its row loop.
            cancelled = copy.cancelled || (hooks.CancelRequested && hooks.CancelRequested());
            if (!reachedEnd)
                result.Complete = false;
            if (hooks.TableDone)
                hooks.TableDone(table, reachedEnd);
            CloseDBHandle(bakHandle);
            if (cancelled)
                break;
        }
        CloseDBHandle(srcHandle);
    };
    try {
        for (const QString &file : FilesToBackUp(dataPath)) {
            bool openingBackup = false;
            bool tableStarted = false;
            try {
                backUpFile(file, openingBackup, tableStarted);
            } catch (const DataError &e) {
                // A backup file in use elsewhere is a failure of the set.
                // Past its open only the source can be held: the backup's
                // lock is this pass's own until the table is done.
                if (openingBackup || !HeldFile::IsHeld(e))
                    throw;
                // What was committed of the table stays, whole; the batch
                // the file stopped was rolled back.
                closeAll();
                result.Complete = false;
                result.HeldFiles << file;
                PlatformLog::Write(HeldFileText(file, set));
                if (tableStarted && hooks.TableDone)
                    hooks.TableDone(where.table, false);
                cancelled = hooks.CancelRequested && hooks.CancelRequested();
            }
            if (cancelled)
                break;
        }
    } catch (const DataError &e) {
        closeAll();
        result.Complete = false;
        if (e.Number == 3044 || e.Number == ErrNo::FileNotFound) {
            try {
                if (e.Number == 3044)
                    QDir().mkpath(setPath);
                CreateDBs::CreateDatabases(set, hooks.Wait);
                return result;
            } catch (const DataError &again) {
                result.End = PassEnd::Stopped;
                result.ErrorNumber = again.Number;
                result.Message =
                    RecordFailureText(again.Number, again.Description, where.key, where.table);
                return result;
            }
        }
        result.End = PassEnd::Stopped;
        result.ErrorNumber = e.Number;
        result.Message =
            e.Number == ErrNo::ItemNotFound && !where.field.isEmpty()
                ? FieldFailureText(e.Number, e.Description, where.field, where.key, where.table)
                : RecordFailureText(e.Number, e.Description, where.key, where.table);
        return result;
    }
    if (cancelled) {
        result.End = PassEnd::Cancelled;
        result.Complete = false;
    }
    return result;
}

} // namespace LiveBackup
