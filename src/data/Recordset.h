#pragma once
// The one recordset of both access paths (the DAO handles and the ADO-style
// connection). It reads every row of its query when it opens, so no
// statement stays open after the call that opened it; writes go back by the
// row's rowid, one table only.
//
// A source is updatable when its query reads one table without joins,
// grouping, DISTINCT or computed columns; the rowid of each row is read
// along with it. Values written are converted by the column's declared type
// (StoredValue::ToColumn) and raise the original's errors when they do not
// fit.
//
// Pessimistic locking holds BEGIN IMMEDIATE on the recordset's connection
// from Edit (or AddNew) to Update or CancelUpdate only; optimistic writes run
// in the engine's own statement transaction at Update. Batch optimistic keeps
// the written rows until UpdateBatch, which writes them in one transaction.
#include "data/SqliteDb.h"
#include "platform/Value.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class Recordset {
  public:
    enum class CursorType { ForwardOnly, Static, Dynaset };
    enum class LockType { ReadOnly, Pessimistic, Optimistic, BatchOptimistic };
    enum class EditMode { None, InProgress, Add };

    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // Runs SQL on db (bound parameters in order) and reads its rows. A
    // failed query leaves the recordset closed and raises the DataError.
    void Open(std::shared_ptr<SqliteDb> db, const QString &sql,
              const std::vector<Value> &params = {}, CursorType cursor = CursorType::Dynaset,
              LockType lock = LockType::Optimistic);
    // Drops the rows; a pending pessimistic edit is rolled back, pending
    // batch rows are dropped. Closing a closed recordset does nothing.
    void Close();
    bool IsOpen() const { return m_open; }

    std::shared_ptr<SqliteDb> Connection() const { return m_db; }
    QString Source() const { return m_sql; }
    CursorType Cursor() const { return m_cursor; }
    LockType Lock() const { return m_lock; }
    // The table written back to; empty when the source is not updatable.
    QString UpdatableTable() const { return m_table; }
    bool Updatable() const { return !m_table.isEmpty() && m_lock != LockType::ReadOnly; }

    // Position. A forward-only recordset cannot move back.
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Rows not deleted; -1 for a forward-only cursor, as ADO reports it.
    long RecordCount() const;
    // Reads the rows again from the database (other workstations' writes).
    void Requery();

    // Fields by case-insensitive name or by position. Reading at EOF/BOF
    // raises 3021; an unknown name raises 3265.
    int FieldCount() const { return int(m_columns.size()); }
    QString FieldName(int index) const;
    QString FieldDeclType(const QString &name) const;
    Value Field(const QString &name) const;
    Value Field(int index) const;
    bool HasField(const QString &name) const { return ColumnIndex(name) >= 0; }
    // Writes a field of the row being edited or added (raises 3020 outside
    // Edit/AddNew). The value is converted by the column's declared type.
    void SetField(const QString &name, const Value &value);

    // Editing (updatable sources only: 3027 otherwise).
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    // Writes the rows kept by a batch-optimistic recordset in one transaction.
    void UpdateBatch();
    EditMode EditState() const { return m_editMode; }
    // The rowid of the current row (after Update of a new row, the new one).
    int64_t RowId() const;

  private:
    struct Row {
        int64_t rowid = 0;
        std::vector<Value> values;
        bool deleted = false;
    };
    struct PendingWrite {
        QString sql;
        std::vector<Value> params;
        long addedRow = -1; // the row an insert adds, to learn its rowid
    };
    int ColumnIndex(const QString &name) const;
    const Row &CurrentRow() const;
    void RequireOpen() const;
    void RequireUpdatable() const;
    void SkipDeleted(int step);
    void Load();
    void LoadTableColumns();
    Value Converted(int column, const Value &v) const;
    void Write(const QString &sql, const std::vector<Value> &params, long addedRow = -1);
    std::vector<Value> FetchRow(int64_t rowid, bool &found);
    void Register();
    void Unregister();

    std::shared_ptr<SqliteDb> m_db;
    QString m_sql;
    QString m_runSql;
    std::vector<Value> m_params;
    CursorType m_cursor = CursorType::Dynaset;
    LockType m_lock = LockType::Optimistic;
    bool m_open = false;
    QString m_table;
    bool m_hasRowId = false;
    std::vector<SqliteColumn> m_columns;      // the query's columns, rowid excluded
    std::vector<SqliteColumn> m_tableColumns; // declared types of the written table
    std::vector<int> m_tableColumnOf;         // query column -> table column, -1 none
    std::vector<Row> m_rows;
    long m_pos = 0; // -1 BOF, size() EOF
    EditMode m_editMode = EditMode::None;
    std::vector<Value> m_buffer;
    std::vector<bool> m_dirty;
    bool m_ownTransaction = false;
    std::vector<PendingWrite> m_pending;

    friend void CloseRecordsetsOn(const SqliteDb *db,
                                  const std::function<void(const Recordset &)> &each);
};

// Closes every open recordset on a connection, calling each first (the
// closing of all databases lists them).
void CloseRecordsetsOn(const SqliteDb *db, const std::function<void(const Recordset &)> &each);
