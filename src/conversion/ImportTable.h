#pragma once
// The row writer of the imports: one table of a data file reached through
// a connection of the import's own, a row built field by field (by position
// or by name, each value converted by the field's declared type), and rows
// written in batches, one transaction per batch.
//
// The row may have a layout of its own (an older layout of the table): its
// fields that the table has are written, the others are read by whoever
// needs them (the 3.3a conversion of a job row) and go no further. Each
// distinct set of written fields has its INSERT built once, and the data
// layer keeps it prepared.
#include "data/HeldFile.h"
#include "data/SqliteDb.h"
#include "platform/Value.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class ImportTable {
  public:
    // Table of the connection's schema (main or an attached file).
    ImportTable(std::shared_ptr<SqliteDb> Db, const QString &Table, const QString &Schema = "main");
    // A row of RowColumns written into Table (the fields it has, by name).
    // A field the row does not set reads as its entry of Defaults (Null
    // without one), the value the layout gives a row that leaves it out,
    // and is written with it when the table has the field.
    ImportTable(std::shared_ptr<SqliteDb> Db, const QString &Table, const QString &Schema,
                std::vector<SqliteColumn> RowColumns, std::vector<Value> Defaults = {});

    const QString &Name() const { return m_table; }
    std::shared_ptr<SqliteDb> Db() const { return m_db; }
    int FieldCount() const { return int(m_columns.size()); }
    QString FieldName(int Index) const;
    // The field's type as the old engine numbered it: 1 Yes/No, 3 Integer,
    // 4 Long, 5 Currency, 8 Date; 10 for text and every other type.
    int FieldType(int Index) const;
    bool HasField(const QString &Name) const { return IndexOf(Name) >= 0; }
    // The index (from 0) of a field of the row; -1 when it has none.
    int IndexOf(const QString &Name) const;
    // The same for a name without a text of its own (a literal).
    int IndexOf(QLatin1String Name) const;
    // The field's defined size as a recordset field gives it.
    int DefinedSize(const QString &Name) const;
    // The position (from 1) of the field set last since AddNew; 0 none.
    int LastPosition() const { return m_lastPosition; }

    // Starts a new row: every field unset (an unset field takes its
    // column's default, and reads as the row's default when one is given).
    void AddNew();
    // Index counts from 0. A field the table lacks raises 3265; a value the
    // field refuses raises the engine's error (13, 6, 3163).
    void Set(int Index, const Value &V);
    void Set(int Index, Value &&V);
    void Set(const QString &Name, const Value &V);
    void Set(const QString &Name, Value &&V);
    Value Get(int Index) const;
    Value Get(const QString &Name) const;

    // Writes the row inside the batch's transaction (begun at the first
    // row); false when a row with its key exists already.
    bool Update();
    // Keeps the row in memory instead (rows whose numbers are given later).
    void Keep();
    size_t KeptCount() const { return m_keptRows; }
    // Writes the kept rows, each first passed to Adjust (its values by the
    // row's field index), and forgets them; an existing key raises 3022.
    void WriteKept(const std::function<void(Value *)> &Adjust);
    // Forgets the kept rows after the first Count.
    void TruncateKept(size_t Count);

    // Another write of the batch (an update by key), in its transaction.
    void Execute(const QString &Sql, const std::vector<Value> &Params);
    // The first column of the first row read on the import's connection
    // (the batch's own rows included); 0 when there is none.
    int32_t LookUp(const QString &Sql, const std::vector<Value> &Params) const;
    // Ends the batch: its rows are committed.
    void Commit();
    void Rollback();

  private:
    void Describe(std::vector<SqliteColumn> rowColumns);
    int Checked(int Index) const;
    template <class V> void Store(int Index, V &&Given);
    bool Insert(Value *values, const char *set);
    std::shared_ptr<SqliteDb> m_db;
    QString m_table;
    QString m_schema;
    std::vector<SqliteColumn> m_columns;
    QHash<QString, int> m_exactIndexOf;                       // name as declared -> index
    QHash<QString, int> m_indexOf;                            // folded name -> index
    std::vector<QByteArray> m_latinNames;                     // the names as declared, in Latin-1
    std::unordered_map<std::string_view, int> m_latinIndexOf; // -> index
    // The names found last by where their text lies (a literal's place
    // never changes), each checked against the name found before use.
    struct Recent {
        const char *at = nullptr;
        int index = -1;
    };
    mutable std::array<Recent, 256> m_recent;
    std::vector<int> m_targetKind;        // the table's kind of each field; -1 not written
    std::vector<int> m_sizes;             // defined text sizes
    QHash<QByteArray, QString> m_inserts; // the written fields -> their INSERT
    std::vector<Value> m_values;
    std::vector<char> m_set;
    std::vector<Value> m_defaults; // empty: every unset field reads Null
    // The kept rows one after another, FieldCount values (and set marks)
    // each, in blocks of KeptBlockRows rows that the next batch uses again
    // (a block is never moved).
    static constexpr size_t KeptBlockRows = 1024;
    Value *KeptValues(size_t Row);
    char *KeptSet(size_t Row);
    std::vector<std::unique_ptr<Value[]>> m_keptValues;
    std::vector<std::unique_ptr<char[]>> m_keptSet;
    size_t m_keptRows = 0;
    size_t m_keptAdjusted = 0; // the first rows, passed to Adjust already
    int m_lastPosition = 0;
    QByteArray m_written;        // the fields of the row being written
    std::vector<Value> m_params; // their values
    std::vector<size_t> m_lent;  // the row's field of each value lent
};

namespace ImportLocks {
// How long an import waits for a busy file before its lock pause: a quick
// try, long enough for another workstation's short commit, so that the
// window's thread never stands still on a file held longer.
inline int LockWaitMs = HeldFile::QuickTryMs;
// Thrown by Retry when a lock conflict cost the open batch its rows: the
// batch was rolled back before the pause, and the caller reads the batch's
// lines again from where the batch began. A runner that cannot do so ends
// the import with it as a lock error (a rerun skips what is stored).
struct BatchLost : DataError {
    BatchLost()
        : DataError(ErrNo::CouldNotUpdateLocked,
                    "Couldn't update; currently locked by another workstation.") {}
};
// Runs Step; while it fails on a lock conflict (3218, 3260), every batch of
// the import still open is rolled back, then "Paused - (Error 3218 Data
// Locks)" is shown, with no transaction held and no window event run
// before it, and Step is tried again; or, when the conflict cost a batch
// its rows, BatchLost is thrown. Any other error passes on.
void Retry(const std::function<void()> &Step);
// Opens a data file for an import (its lock wait LockWaitMs).
std::shared_ptr<SqliteDb> OpenFile(const QString &Path);
// A batch's write on Db, opened unless it is open: BEGIN IMMEDIATE, and with
// the counter file attached, a write that holds it, counted like every such
// write of this program, so that a save of a window meanwhile is refused at
// once instead of waiting on the import. No window event runs while a batch
// is open: the import lets them run between batches.
void BeginBatch(SqliteDb &Db);
// Ends the batch: committed, or rolled back. A commit that fails rolls the
// batch back before its error passes on (an open batch would keep every
// other workstation from reading the file), and the next Retry pause
// reports the batch lost. Once over, a batch no longer counts.
void CommitBatch(SqliteDb &Db);
void RollbackBatch(SqliteDb &Db);
} // namespace ImportLocks
