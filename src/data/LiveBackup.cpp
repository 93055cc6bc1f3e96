#include "data/LiveBackup.h"
#include "data/CreateDBs.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/Log.h"
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <sqlite3.h>

namespace LiveBackup {

namespace {
using namespace MSAccessLayerShared;

// Most rows read from a source file in one short read (a few milliseconds
// of a shared lock), and written to the backup in one transaction.
constexpr size_t BatchRows = 5000;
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

struct SourceRow {
    bool present = false; // false: deleted since the keys were read
    std::vector<ValuePtr> values;
};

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

std::optional<int64_t> ValueNumber(sqlite3_value *v) {
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_value_int64(v);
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
    // Exclusive: the lock taken now is held until the file is closed.
    db->Exec("PRAGMA locking_mode=EXCLUSIVE");
    db->Exec("BEGIN EXCLUSIVE");
    db->Exec("COMMIT");
    return db;
}

struct TableCopy {
    SqliteDb &src;
    SqliteDb &bak;
    QString table;
    TableFields fields;
    QStringList copied; // source columns that are copied, in order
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

    std::optional<int64_t> Mark() {
        Statement s(bak.Handle(), "SELECT " + QuoteIdent(fields.ChangeField) + " FROM " +
                                      QuoteIdent(table) + " ORDER BY " +
                                      QuoteIdent(fields.ChangeField) + " DESC LIMIT 25");
        std::vector<std::optional<int64_t>> newest;
        while (s.Step() == SQLITE_ROW)
            newest.push_back(ColumnNumber(s.get(), 0));
        return MarkOf(newest);
    }

    // The rowids of the source rows above the mark, in change-number order.
    std::vector<int64_t> KeysAbove(const std::optional<int64_t> &mark) {
        QString chg = QuoteIdent(fields.ChangeField);
        Statement s(src.Handle(), "SELECT _rowid_ FROM " + QuoteIdent(table) + " WHERE " + chg +
                                      (mark ? " > ?" : " IS NOT NULL") + " ORDER BY " + chg +
                                      ", _rowid_");
        if (mark)
            s.Bind(1, *mark);
        std::vector<int64_t> keys;
        while (s.Step() == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(s.get(), 0));
        return keys;
    }

    std::vector<SourceRow> ReadBatch(Statement &fetch, const std::vector<int64_t> &keys,
                                     size_t from, size_t n) {
        std::vector<SourceRow> rows(n);
        // One short read; finished before anything is written or any event runs.
        src.Exec("BEGIN");
        TransactionGuard guard{src};
        for (size_t i = 0; i < n; ++i) {
            fetch.Reset();
            fetch.Bind(1, keys[from + i]);
            if (fetch.Step() != SQLITE_ROW)
                continue;
            rows[i].present = true;
            for (int c = 0; c < copied.size(); ++c)
                rows[i].values.emplace_back(
                    sqlite3_value_dup(sqlite3_column_value(fetch.get(), c)));
        }
        fetch.Reset();
        src.Exec("COMMIT");
        return rows;
    }

    // Copies rows above the mark until the limit; true when the last source
    // row was reached.
    bool Run() {
        const QStringList have = ColumnNames(bak, table);
        const QString missing = MissingField(have);
        const std::optional<int64_t> mark = Mark();
        const std::vector<int64_t> keys = KeysAbove(mark);
        const int keyCol = int(copied.indexOf(fields.KeyField));
        const int chgCol = int(copied.indexOf(fields.ChangeField));

        QStringList quoted, sets, marks;
        for (const QString &f : copied) {
            quoted << QuoteIdent(f);
            sets << QuoteIdent(f) + " = ?";
            marks << "?";
        }
        const QString t = QuoteIdent(table);
        Statement fetch(src.Handle(),
                        "SELECT " + quoted.join(", ") + " FROM " + t + " WHERE _rowid_ = ?");
        // A backup without the key or change field cannot be searched: its
        // first row to copy names the missing field.
        std::unique_ptr<Statement> lookup, insert, update;
        if (have.contains(fields.KeyField, Qt::CaseInsensitive) &&
            have.contains(fields.ChangeField, Qt::CaseInsensitive))
            lookup = std::make_unique<Statement>(
                bak.Handle(), "SELECT _rowid_, " + QuoteIdent(fields.ChangeField) + " FROM " + t +
                                  " WHERE " + QuoteIdent(fields.KeyField) + " IS ? LIMIT 1");
        if (missing.isEmpty()) {
            insert = std::make_unique<Statement>(bak.Handle(),
                                                 "INSERT INTO " + t + " (" + quoted.join(", ") +
                                                     ") VALUES (" + marks.join(", ") + ")");
            update = std::make_unique<Statement>(
                bak.Handle(), "UPDATE " + t + " SET " + sets.join(", ") + " WHERE _rowid_ = ?");
        }

        int32_t count = 0;
        size_t pos = 0;
        while (pos < keys.size() && count < Limit() && !cancelled) {
            const size_t wanted = std::max(MinBatchRows, size_t(Limit() - count));
            const size_t n = std::min({BatchRows, wanted, keys.size() - pos});
            std::vector<SourceRow> batch = ReadBatch(fetch, keys, pos, n);
            bak.Exec("BEGIN IMMEDIATE");
            TransactionGuard guard{bak};
            for (size_t i = 0; i < batch.size() && count < Limit(); ++i) {
                const SourceRow &row = batch[i];
                ++pos;
                if (row.present) {
                    where.key = ValueNumber(row.values[size_t(keyCol)].get()).value_or(0);
                    if (CopyRow(row, keyCol, chgCol, missing, lookup.get(), insert.get(),
                                update.get()))
                        ++count;
                }
                if (hooks.RowDone)
                    hooks.RowDone(table, count);
                IdleEvery500(count);
                if (hooks.Yield)
                    hooks.Yield();
                if (hooks.CancelRequested && hooks.CancelRequested()) {
                    cancelled = true;
                    break;
                }
            }
            bak.Exec("COMMIT");
        }
        return pos >= keys.size();
    }

    // Adds the row or overwrites an older copy; false when the backup holds
    // it already (equal or newer), or when it cannot take it (see below).
    bool CopyRow(const SourceRow &row, int keyCol, int chgCol, const QString &missing,
                 Statement *lookup, Statement *insert, Statement *update) {
        std::optional<int64_t> srcChange = ValueNumber(row.values[size_t(chgCol)].get());
        if (!srcChange)
            return false; // renumbered to Null since the keys were read
        Statement *write = insert;
        int64_t bakRowId = 0;
        if (lookup) {
            lookup->Reset();
            lookup->Bind(1, row.values[size_t(keyCol)].get());
            if (lookup->Step() == SQLITE_ROW) {
                bakRowId = sqlite3_column_int64(lookup->get(), 0);
                std::optional<int64_t> bakChange = ColumnNumber(lookup->get(), 1);
                // A copy without a change value is older than any numbered row.
                if (bakChange && *bakChange >= *srcChange) {
                    lookup->Reset();
                    return false;
                }
                write = update;
            }
            lookup->Reset();
        }
        // Only a row that is copied meets the field the backup lacks.
        if (!missing.isEmpty()) {
            where.field = missing;
            throw DataError(ErrNo::ItemNotFound, "Item not found in this collection.");
        }
        write->Reset();
        int i = 1;
        for (const ValuePtr &v : row.values)
            write->Bind(i++, v.get());
        if (write == update)
            write->Bind(i, bakRowId);
        try {
            write->Step();
        } catch (const DataError &e) {
            // A row deleted at the source stays in the backup, and its unique
            // value may since have gone to a row of another key. Stopping
            // here would stop every later pass at this same row, so the row
            // is logged and passed over; the rest of the set stays current.
            if (e.Number != ErrNo::DuplicateKey)
                throw;
            PlatformLog::Write(
                SkippedRecordText(e.Number, e.Description, where.key, where.table));
            return false;
        }
        write->Reset();
        return true;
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
    try {
        for (const QString &file : FilesToBackUp(dataPath)) {
            GetFreeDBHandle(srcHandle);
            DBHandles(srcHandle) = SqliteDb::Open(dataPath + file);
            SqliteDb &src = *DBHandles(srcHandle);
            for (const QString &table : TablesOf(src)) {
                where = Where{table, QString(), 0};
                const QStringList columns = ColumnNames(src, table);
                const TableFields fields = FieldsOf(file, table, columns);
                if (fields.ChangeField.isEmpty() || fields.KeyField.isEmpty()) {
                    Dialogs::MsgBox(CannotUseText(table, file, fields.KeyField, fields.ChangeField),
                                    Msg::OKOnly);
                    continue;
                }
                GetFreeDBHandle(bakHandle);
                DBHandles(bakHandle) = OpenBackup(setPath, file);
                if (hooks.TableStarted)
                    hooks.TableStarted(table);
                if (hooks.Yield)
                    hooks.Yield();

                QStringList copied;
                for (const QString &c : columns)
                    if (IsCopiedField(c))
                        copied << c;
                TableCopy copy{src, *DBHandles(bakHandle), table, fields, copied, hooks, where};
                const bool reachedEnd = copy.Run();
                // Asked again after the table: a table with nothing to copy
                // asks nothing in its row loop.
                cancelled =
                    copy.cancelled || (hooks.CancelRequested && hooks.CancelRequested());
                if (!reachedEnd)
                    result.Complete = false;
                if (hooks.TableDone)
                    hooks.TableDone(table, reachedEnd);
                CloseDBHandle(bakHandle);
                if (cancelled)
                    break;
            }
            CloseDBHandle(srcHandle);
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
