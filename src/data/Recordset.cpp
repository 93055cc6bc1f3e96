/*
 * Gives a query's rows as an in-memory cursor that can be moved, edited and written back. Open
 * reads the whole result at once, and for a plain one-table SELECT it adds the rowid, by which
 * later writes find their row. AddNew or Edit fills a buffer, SetField changes it, and Update
 * turns the changed columns into an INSERT or UPDATE, which is run at once or queued for
 * UpdateBatch in batch mode. A pessimistic Edit may begin a transaction of its own, which Update
 * commits and CancelUpdate or Close rolls back. Open recordsets are also listed globally, so that
 * all those on one connection can be closed together.
 */
#include "data/Recordset.h"
#include <QRegularExpression>
#include <algorithm>
#include <mutex>

namespace {
const QString RowIdAlias = QStringLiteral("__qv_rowid");

// The open recordsets of every thread: a background step (the web status
// cycle) opens recordsets on connections of its own while the window's
// thread opens and closes its own.
std::vector<Recordset *> &OpenRecordsets() {
    // A function-local static is built on first use, so the list is ready even when a static
    // object in another source file needs it early.
    static std::vector<Recordset *> list;
    return list;
}
std::mutex &OpenRecordsetsMutex() {
    static std::mutex m;
    return m;
}

[[noreturn]] void Raise(int number, const QString &text) {
    throw DataError(number, text, "Recordset");
}

// The table a plain one-table SELECT reads, with the name to qualify its
// rowid by; empty when the source cannot be written back.
struct SingleTable {
    QString table;
    QString qualifier;
};

QString Unbracket(QString name) {
    if (name.startsWith('[') && name.endsWith(']'))
        name = name.mid(1, name.size() - 2);
    if (name.startsWith('"') && name.endsWith('"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

// The patterns accept one table with an optional alias, followed by nothing but WHERE, ORDER BY or
// LIMIT. "FROM A, B" fails because the rest begins with a comma.
SingleTable FindSingleTable(const QString &sql) {
    static const QRegularExpression select(
        R"(^\s*SELECT\s+(.*?)\s+FROM\s+(\[[^\]]+\]|"[^"]+"|[A-Za-z_][\w]*)(?:\s+(?:AS\s+)?([A-Za-z_]\w*))?\s*(.*)$)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tail(R"(^(?:(?:WHERE|ORDER\s+BY|LIMIT)\b.*)?;?\s*$)",
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    // These words are looked for in the whole text, so one inside a subquery also makes the source
    // read only.
    static const QRegularExpression notWritable(
        R"(\b(?:DISTINCT|GROUP\s+BY|UNION|JOIN|HAVING|INTERSECT|EXCEPT)\b)",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyword(
        R"(^(?:WHERE|ORDER|LIMIT|GROUP|JOIN|INNER|LEFT|CROSS|NATURAL|UNION)$)",
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = select.match(sql);
    if (!m.hasMatch() || notWritable.match(sql).hasMatch())
        return {};
    QString list = m.captured(1);
    QString alias = m.captured(3);
    QString rest = m.captured(4);
    // The alias group also catches a clause word. In "SELECT Name FROM Customers WHERE Id = 1" it
    // holds "WHERE" and the rest is "Id = 1", so the word is put back to give "WHERE Id = 1".
    if (!alias.isEmpty() && keyword.match(alias).hasMatch()) {
        rest = alias + " " + rest;
        alias.clear();
    }
    // A parenthesis in the column list may be an aggregate such as COUNT(*), whose result row
    // stands for no single table row.
    if (list.contains('(') || !tail.match(rest).hasMatch())
        return {};
    SingleTable t;
    t.table = Unbracket(m.captured(2));
    // SQLite hides a table's own name once it has an alias, so the rowid must then be qualified by
    // the alias.
    t.qualifier = alias.isEmpty() ? t.table : alias;
    return t;
}

// The query with the rowid of its table read first.
QString WithRowId(const QString &sql, const QString &qualifier) {
    static const QRegularExpression head(R"(^\s*SELECT\s+)",
                                         QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = head.match(sql);
    // "SELECT Name FROM Customers" becomes "SELECT Customers._rowid_ AS __qv_rowid, Name FROM
    // Customers", with the qualifier quoted. Load relies on the rowid being the first column.
    return sql.left(m.capturedEnd()) + QuoteIdent(qualifier) + "._rowid_ AS " + RowIdAlias + ", " +
           sql.mid(m.capturedEnd());
}
} // namespace

// Close may roll back a transaction, and an exception that left a destructor would end the
// program.
Recordset::~Recordset() {
    try {
        Close();
    } catch (...) {
    }
}

void Recordset::Register() {
    std::lock_guard<std::mutex> lock(OpenRecordsetsMutex());
    OpenRecordsets().push_back(this);
}

void Recordset::Unregister() {
    std::lock_guard<std::mutex> lock(OpenRecordsetsMutex());
    auto &list = OpenRecordsets();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Closes every open recordset of the connection and hands each one, already closed, to the
// callback if there is one.
void CloseRecordsetsOn(const SqliteDb *db, const std::function<void(const Recordset &)> &each) {
    std::vector<Recordset *> on;
    {
        std::lock_guard<std::mutex> lock(OpenRecordsetsMutex());
        for (Recordset *rs : OpenRecordsets())
            if (rs->m_db.get() == db)
                on.push_back(rs);
    }
    // The mutex is free again here because Close calls Unregister, which locks it and changes the
    // list; closing inside the loop above would deadlock.
    for (Recordset *rs : on) {
        rs->Close();
        if (each)
            each(*rs);
    }
}

// An object can be opened again after Close, but not while open. It counts as open and joins the
// global list only when all loading has succeeded; a failure lets go of the connection and passes
// the error on.
void Recordset::Open(std::shared_ptr<SqliteDb> db, const QString &sql,
                     const std::vector<Value> &params, CursorType cursor, LockType lock) {
    if (m_open)
        Raise(3219, "Invalid operation. The recordset is already open.");
    if (!db)
        Raise(ErrNo::ObjectNotSet, "Object variable or With block variable not set");
    m_db = std::move(db);
    m_sql = sql;
    m_params = params;
    m_cursor = cursor;
    m_lock = lock;
    SingleTable t = FindSingleTable(sql);
    m_table = t.table;
    m_hasRowId = !m_table.isEmpty();
    m_runSql = m_hasRowId ? WithRowId(sql, t.qualifier) : sql;
    try {
        Load();
        if (m_hasRowId)
            LoadTableColumns();
    } catch (...) {
        m_db.reset();
        m_rows.clear();
        m_columns.clear();
        m_table.clear();
        throw;
    }
    m_open = true;
    Register();
}

// Runs the stored query again and replaces all rows, so Open and Requery share it. Positions and
// row indexes from before the call no longer hold.
void Recordset::Load() {
    SqliteResult r = m_db->Query(m_runSql, m_params);
    // With an added rowid, column 0 is kept in row.rowid and left out of the visible columns, so
    // callers' field indexes start at the first column they asked for.
    size_t first = m_hasRowId ? 1 : 0;
    m_columns.assign(r.columns.begin() + long(first), r.columns.end());
    m_rows.clear();
    m_rows.reserve(r.rows.size());
    for (auto &values : r.rows) {
        Row row;
        if (m_hasRowId)
            row.rowid = values[0].IsNull() ? 0 : values[0].ToInt64();
        row.values.assign(std::make_move_iterator(values.begin() + long(first)),
                          std::make_move_iterator(values.end()));
        m_rows.push_back(std::move(row));
    }
    m_pos = 0;
    m_editMode = EditMode::None;
}

void Recordset::LoadTableColumns() {
    m_tableColumns.clear();
    // Only a table is written back; a view of the same shape is read only.
    // The table is looked up in the schema already read, and its columns
    // asked of its own file alone: a lookup across every attached file
    // would hold each in turn while asking for the next, against the order
    // every connection keeps.
    const QString schema = m_db->SchemaOfTable(m_table);
    if (schema.isEmpty()) {
        m_table.clear();
        return;
    }
    SqliteResult info = m_db->Query("PRAGMA " + QuoteIdent(schema) + ".table_info(" +
                                    QuoteIdent(m_table) + ")");
    for (auto &row : info.rows) {
        SqliteColumn c;
        c.name = row[size_t(info.ColumnIndex("name"))].ToText();
        c.declType = NullToEmpty(row[size_t(info.ColumnIndex("type"))]);
        c.kind = StoredValue::KindOfDeclType(c.declType);
        c.hasDefault = !row[size_t(info.ColumnIndex("dflt_value"))].IsNull();
        m_tableColumns.push_back(c);
    }
    if (m_tableColumns.empty()) { // a view or a table function: read only
        m_table.clear();
        return;
    }
    // Maps each result column to its table column by name, or to -1 when there is none. For a
    // table of Id, Name and Price, "SELECT Name, Price * 2 AS Twice" gives {1, -1}.
    m_tableColumnOf.assign(m_columns.size(), -1);
    for (size_t i = 0; i < m_columns.size(); ++i)
        for (size_t j = 0; j < m_tableColumns.size(); ++j)
            if (m_tableColumns[j].name.compare(m_columns[i].name, Qt::CaseInsensitive) == 0)
                m_tableColumnOf[i] = int(j);
}

// Unsaved edits and queued batch writes are dropped, not written. A transaction the caller began
// is left alone.
void Recordset::Close() {
    if (!m_open)
        return;
    // Cleared first, so that a repeated call, such as the destructor's, returns at once.
    m_open = false;
    Unregister();
    if (m_ownTransaction && m_db && m_db->IsOpen()) {
        m_ownTransaction = false;
        m_db->Rollback();
    }
    m_ownTransaction = false;
    m_pending.clear();
    m_rows.clear();
    m_buffer.clear();
    m_editMode = EditMode::None;
    m_db.reset();
}

void Recordset::RequireOpen() const {
    if (!m_open)
        Raise(3420, "Object invalid or no longer set.");
}

void Recordset::RequireUpdatable() const {
    RequireOpen();
    if (!Updatable())
        Raise(3027, "Cannot update. Database or object is read-only.");
}

bool Recordset::Eof() const {
    RequireOpen();
    return m_pos >= long(m_rows.size());
}

// True before the first row and also when no live row is left, so an empty result is at Bof and
// Eof together.
bool Recordset::Bof() const {
    RequireOpen();
    return m_pos < 0 ||
           std::none_of(m_rows.begin(), m_rows.end(), [](const Row &r) { return !r.deleted; });
}

// Steps over deleted rows in the given direction. It can stop outside the rows, at -1 or at the
// row count, which Bof and Eof report.
void Recordset::SkipDeleted(int step) {
    while (m_pos >= 0 && m_pos < long(m_rows.size()) && m_rows[size_t(m_pos)].deleted)
        m_pos += step;
}

void Recordset::MoveFirst() {
    RequireOpen();
    if (m_editMode != EditMode::None)
        CancelUpdate();
    m_pos = 0;
    SkipDeleted(1);
}

void Recordset::MoveLast() {
    RequireOpen();
    if (m_cursor == CursorType::ForwardOnly)
        Raise(3251, "Operation is not supported for this type of object.");
    if (m_editMode != EditMode::None)
        CancelUpdate();
    // When every row is deleted the search falls to -1, and the position is then moved past the
    // end so that Eof is true.
    m_pos = long(m_rows.size()) - 1;
    SkipDeleted(-1);
    if (m_pos < 0)
        m_pos = long(m_rows.size());
}

// Moving discards an open edit instead of saving it, as do the other moves; Update must be called
// first to keep it.
void Recordset::MoveNext() {
    RequireOpen();
    if (Eof())
        Raise(3021, "No current record.");
    if (m_editMode != EditMode::None)
        CancelUpdate();
    ++m_pos;
    SkipDeleted(1);
}

void Recordset::MovePrevious() {
    RequireOpen();
    if (m_cursor == CursorType::ForwardOnly)
        Raise(3251, "Operation is not supported for this type of object.");
    if (m_pos < 0)
        Raise(3021, "No current record.");
    if (m_editMode != EditMode::None)
        CancelUpdate();
    // From Eof this lands on the last live row; from the first live row it ends at -1, which is
    // Bof.
    --m_pos;
    SkipDeleted(-1);
}

// A forward-only cursor reports -1 for an unknown count, although its rows are in memory;
// otherwise deleted rows are left out.
long Recordset::RecordCount() const {
    RequireOpen();
    if (m_cursor == CursorType::ForwardOnly)
        return -1;
    return long(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return !r.deleted; }));
}

void Recordset::Requery() {
    RequireOpen();
    if (m_editMode != EditMode::None)
        CancelUpdate();
    Load();
    SkipDeleted(1);
}

// Case is ignored, and the first column wins when two share a name.
int Recordset::ColumnIndex(const QString &name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString Recordset::FieldName(int index) const {
    if (index < 0 || index >= FieldCount())
        Raise(ErrNo::ItemNotFound, "Item not found in this collection.");
    return m_columns[size_t(index)].name;
}

// The table's own declaration is preferred; a column without a table column behind it falls back
// to the type the query reported.
QString Recordset::FieldDeclType(const QString &name) const {
    int c = ColumnIndex(name);
    if (c < 0)
        Raise(ErrNo::ItemNotFound, "Item not found in this collection. " + name);
    if (!m_tableColumnOf.empty() && m_tableColumnOf[size_t(c)] >= 0)
        return m_tableColumns[size_t(m_tableColumnOf[size_t(c)])].declType;
    return m_columns[size_t(c)].declType;
}

const Recordset::Row &Recordset::CurrentRow() const {
    RequireOpen();
    if (m_pos < 0 || m_pos >= long(m_rows.size()))
        Raise(3021, "No current record.");
    const Row &row = m_rows[size_t(m_pos)];
    if (row.deleted)
        Raise(3167, "Record is deleted.");
    return row;
}

Value Recordset::Field(int index) const {
    RequireOpen();
    if (index < 0 || index >= FieldCount())
        Raise(ErrNo::ItemNotFound, "Item not found in this collection.");
    // During an edit the caller sees its own unsaved values. This also lets AddNew be read back
    // when there is no current row.
    if (m_editMode != EditMode::None)
        return m_buffer[size_t(index)];
    return CurrentRow().values[size_t(index)];
}

Value Recordset::Field(const QString &name) const {
    RequireOpen();
    int c = ColumnIndex(name);
    if (c < 0)
        Raise(ErrNo::ItemNotFound, "Item not found in this collection. " + name);
    return Field(c);
}

// Brings a value to the kind and size of its table column. A computed column has no table column
// and is refused here, so a column marked dirty by SetField always has one for Update to name.
Value Recordset::Converted(int column, const Value &v) const {
    int t = m_tableColumnOf.empty() ? -1 : m_tableColumnOf[size_t(column)];
    if (t < 0)
        Raise(3027, "Cannot update. Database or object is read-only.");
    const SqliteColumn &c = m_tableColumns[size_t(t)];
    return StoredValue::ToColumn(v, c.kind, StoredValue::SizeOfDeclType(c.declType));
}

void Recordset::SetField(const QString &name, const Value &value) {
    RequireUpdatable();
    int c = ColumnIndex(name);
    if (c < 0)
        Raise(ErrNo::ItemNotFound, "Item not found in this collection. " + name);
    if (m_editMode == EditMode::None)
        Raise(3020, "Update or CancelUpdate without AddNew or Edit.");
    m_buffer[size_t(c)] = Converted(c, value);
    // The column is marked even when the new value equals the old one, so Update writes it either
    // way.
    m_dirty[size_t(c)] = true;
}

// Reads one row afresh by rowid and lays it out in the order of the result columns. When the row
// is gone, found is false and the result is empty.
std::vector<Value> Recordset::FetchRow(int64_t rowid, bool &found) {
    SqliteResult r =
        m_db->Query("SELECT * FROM " + QuoteIdent(m_table) + " WHERE _rowid_ = ?", {Value(rowid)});
    found = !r.rows.empty();
    std::vector<Value> values;
    if (!found)
        return values;
    // Computed columns cannot be read from the table, so they keep the value of the current row,
    // provided it is the same record.
    const Row *old = (m_pos >= 0 && m_pos < long(m_rows.size())) ? &m_rows[size_t(m_pos)] : nullptr;
    values.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        int t = m_tableColumnOf[i];
        int rc = t < 0 ? -1 : r.ColumnIndex(m_tableColumns[size_t(t)].name);
        if (rc >= 0)
            values[i] = r.rows[0][size_t(rc)];
        else if (old && old->rowid == rowid)
            values[i] = old->values[i];
    }
    return values;
}

void Recordset::AddNew() {
    RequireUpdatable();
    if (m_editMode != EditMode::None)
        CancelUpdate();
    m_buffer.assign(m_columns.size(), Value());
    m_dirty.assign(m_columns.size(), false);
    m_editMode = EditMode::Add;
}

void Recordset::Edit() {
    RequireUpdatable();
    const Row &row = CurrentRow();
    // An earlier pessimistic edit is rolled back before the check below, so a transaction found
    // open there is the caller's, and committing it stays with the caller.
    if (m_editMode != EditMode::None)
        CancelUpdate();
    if (m_lock == LockType::Pessimistic) {
        // The lock is held from here to Update: the row is read again under it.
        if (!m_db->InTransaction()) {
            m_db->Begin(true);
            m_ownTransaction = true;
        }
        bool found = false;
        std::vector<Value> fresh;
        try {
            fresh = FetchRow(row.rowid, found);
        } catch (...) {
            CancelUpdate();
            throw;
        }
        // The transaction begun above is ended before the error is raised, or its lock would
        // outlive the failed edit.
        if (!found) {
            if (m_ownTransaction) {
                m_ownTransaction = false;
                m_db->Rollback();
            }
            Raise(3167, "Record is deleted.");
        }
        // The row takes the values just read, so the buffer starts from what the file holds now
        // and not from what Load saw.
        m_rows[size_t(m_pos)].values = fresh;
    }
    m_buffer = m_rows[size_t(m_pos)].values;
    m_dirty.assign(m_columns.size(), false);
    m_editMode = EditMode::InProgress;
}

// In batch mode the statement waits for UpdateBatch, so errors from the database appear there. For
// an insert, addedRow is the index the new row will have in m_rows.
void Recordset::Write(const QString &sql, const std::vector<Value> &params, long addedRow) {
    if (m_lock == LockType::BatchOptimistic) {
        m_pending.push_back({sql, params, addedRow});
        return;
    }
    m_db->Execute(sql, params);
}

void Recordset::Update() {
    RequireUpdatable();
    if (m_editMode == EditMode::None)
        Raise(3020, "Update or CancelUpdate without AddNew or Edit.");
    // Only columns set since AddNew or Edit are written; the others keep their stored value or
    // take the table's default.
    QStringList names;
    std::vector<Value> params;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (!m_dirty[i])
            continue;
        names << QuoteIdent(m_tableColumns[size_t(m_tableColumnOf[i])].name);
        params.push_back(m_buffer[i]);
    }
    if (m_editMode == EditMode::Add) {
        // A Yes/No left unset holds No: a column of a file made before Yes/No
        // columns refused Null would otherwise take Null.
        for (const SqliteColumn &c : m_tableColumns) {
            const QString name = QuoteIdent(c.name);
            if (c.kind == StoredValue::Kind::YesNo && !c.hasDefault &&
                !names.contains(name, Qt::CaseInsensitive)) {
                names << name;
                params.push_back(Value::Bool(false));
            }
        }
        // With Name set and an unset Yes/No column Active, the text ends in (Name, Active) VALUES
        // (?, ?), names quoted. With nothing to write, DEFAULT VALUES is used, since SQLite
        // accepts no empty column list.
        QString sql = names.isEmpty()
                          ? "INSERT INTO " + QuoteIdent(m_table) + " DEFAULT VALUES"
                          : "INSERT INTO " + QuoteIdent(m_table) + " (" + names.join(", ") +
                                ") VALUES (" + QStringList(names.size(), "?").join(", ") + ")";
        Row row;
        row.values = m_buffer;
        if (m_lock == LockType::BatchOptimistic) {
            // The index is the current row count because the new row is pushed to the end just
            // below.
            Write(sql, params, long(m_rows.size()));
        } else {
            m_db->Execute(sql, params);
            row.rowid = m_db->LastInsertRowId();
            bool found = false;
            // SQLite may give a new row the rowid of a deleted one. With the position at -1,
            // FetchRow has no old row to match and cannot copy its computed values into the new
            // one.
            long keep = m_pos;
            m_pos = -1;
            std::vector<Value> stored = FetchRow(row.rowid, found);
            m_pos = keep;
            if (found)
                row.values = stored; // defaults filled in by the table
        }
        // The new row goes last and becomes current, whatever the query's ORDER BY or WHERE says,
        // until Requery.
        m_rows.push_back(std::move(row));
        m_pos = long(m_rows.size()) - 1;
    } else {
        Row &row = m_rows[size_t(m_pos)];
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString &n : names)
                sets << n + " = ?";
            // The rowid is bound last because its placeholder follows those of the SET list.
            params.push_back(Value(row.rowid));
            // A failed write leaves the edit open, as the engine does: the
            // caller may correct a value or cancel.
            Write("UPDATE " + QuoteIdent(m_table) + " SET " + sets.join(", ") +
                      " WHERE _rowid_ = ?",
                  params);
        }
        // Reached only when the write did not throw, so the row in memory changes after the file
        // or the batch queue has taken the write.
        row.values = m_buffer;
    }
    if (m_ownTransaction) {
        // A commit refused by a reader leaves the transaction and its lock
        // pending: the edit stays open with it, so that Update is tried again
        // or CancelUpdate and Close roll it back.
        m_db->Commit();
        m_ownTransaction = false;
    }
    m_editMode = EditMode::None;
    m_buffer.clear();
}

// Does no harm when no edit is open. Only a transaction begun by Edit is rolled back; the flag is
// cleared first, so a failing rollback is not tried again by Close.
void Recordset::CancelUpdate() {
    RequireOpen();
    if (m_ownTransaction) {
        m_ownTransaction = false;
        if (m_db->IsOpen())
            m_db->Rollback();
    }
    m_editMode = EditMode::None;
    m_buffer.clear();
}

void Recordset::Delete() {
    RequireUpdatable();
    const Row &row = CurrentRow();
    if (m_editMode != EditMode::None)
        CancelUpdate();
    Write("DELETE FROM " + QuoteIdent(m_table) + " WHERE _rowid_ = ?", {Value(row.rowid)});
    // The row is marked and not erased, so the positions of the other rows and the indexes held by
    // queued inserts stay valid.
    m_rows[size_t(m_pos)].deleted = true;
}

// Runs the queued writes in the order they were made. Within its own transaction all of them take
// effect or none; inside the caller's transaction, undoing a partial batch is left to the caller.
void Recordset::UpdateBatch() {
    RequireOpen();
    if (m_pending.empty())
        return;
    bool own = !m_db->InTransaction();
    if (own)
        m_db->Begin(true);
    try {
        for (const PendingWrite &w : m_pending) {
            m_db->Execute(w.sql, w.params);
            // The rowid is read straight after its own insert, before the next one replaces it on
            // the connection.
            if (w.addedRow >= 0)
                m_rows[size_t(w.addedRow)].rowid = m_db->LastInsertRowId();
        }
        if (own)
            m_db->Commit();
    } catch (...) {
        if (own)
            m_db->Rollback();
        throw;
    }
    // The queue is emptied only after success, so a batch that failed is still here to be sent
    // again.
    m_pending.clear();
}

// Raises the errors of CurrentRow when there is no live row. A row added in batch mode gets its
// stored rowid only once UpdateBatch has run.
int64_t Recordset::RowId() const {
    return CurrentRow().rowid;
}
