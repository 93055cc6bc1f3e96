#pragma once
// The row writer of the imports: one table of a data file reached through
// a connection of the import's own, a row built field by field (by position
// or by name, each value converted by the field's declared type), and rows
// written in batches, one transaction per batch.
#include "data/SqliteDb.h"
#include "platform/Value.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ImportTable {
  public:
    // Table of the connection's schema (main or an attached file).
    ImportTable(std::shared_ptr<SqliteDb> Db, const QString &Table, const QString &Schema = "main");

    const QString &Name() const { return m_table; }
    std::shared_ptr<SqliteDb> Db() const { return m_db; }
    int FieldCount() const { return int(m_columns.size()); }
    QString FieldName(int Index) const;
    // The field's type as the old engine numbered it: 1 Yes/No, 3 Integer,
    // 4 Long, 5 Currency, 8 Date; 10 for text and every other type.
    int FieldType(int Index) const;
    bool HasField(const QString &Name) const { return IndexOf(Name) >= 0; }

    // Starts a new row: every field unset (an unset field takes its
    // column's default).
    void AddNew();
    // Index counts from 0. A field the table lacks raises 3265; a value the
    // field refuses raises the engine's error (13, 6, 3163).
    void Set(int Index, const Value &V);
    void Set(const QString &Name, const Value &V);
    Value Get(int Index) const;
    Value Get(const QString &Name) const;

    // Writes the row inside the batch's transaction (begun at the first
    // row); false when a row with its key exists already.
    bool Update();
    // Another write of the batch (an update by key), in its transaction.
    void Execute(const QString &Sql, const std::vector<Value> &Params);
    // The first column of the first row read on the import's connection
    // (the batch's own rows included); 0 when there is none.
    int32_t LookUp(const QString &Sql, const std::vector<Value> &Params) const;
    // Ends the batch: its rows are committed.
    void Commit();
    void Rollback();

  private:
    int IndexOf(const QString &Name) const;
    int Checked(int Index) const;
    std::shared_ptr<SqliteDb> m_db;
    QString m_table;
    QString m_schema;
    std::vector<SqliteColumn> m_columns;
    std::vector<Value> m_values;
    std::vector<bool> m_set;
};

namespace ImportLocks {
// How long an import waits for a busy file before its lock pause.
inline int LockWaitMs = 3000;
// Runs Step; while it fails on a lock conflict (3218, 3260), pending window
// events run, "Paused - (Error 3218 Data Locks)" is shown and Step is tried
// again. Any other error passes on.
void Retry(const std::function<void()> &Step);
// Opens a data file for an import (its lock wait LockWaitMs).
std::shared_ptr<SqliteDb> OpenFile(const QString &Path);
} // namespace ImportLocks
