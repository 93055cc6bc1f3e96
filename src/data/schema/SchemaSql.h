#pragma once
// The SQLite text of the schema definition's elements: the declared type
// of a field (which keeps the original type and size, so the data layer
// converts values by it and validation can read it back), the column,
// table and index definitions, and the default value text.
//
// Index names are unique per file in SQLite, so an index is stored as
// "Table_IndexName"; a primary index is a unique index, never a column
// constraint, so SQLite adds no index of its own. Rows whose key is Null
// are left out of an "ignore nulls" index by a partial index.
#include "data/SqliteDb.h"
#include "data/schema/DBDefinition.h"
#include <QString>

namespace SchemaSql {
// True for an auto-increment field (attribute 16 set on a Long).
bool IsAutoIncrement(const SchemaField &field);
// How the data layer stores the field's values; Counter for auto-increment.
StoredValue::Kind KindOf(const SchemaField &field);
// "YESNO", "LONG", "TEXT(20)", "MEMO TEXT", ...; "INTEGER" for an
// auto-increment field (as PRAGMA table_info reports it); empty for a type
// code the schema does not use.
QString DeclaredType(const SchemaField &field);
// The default value as SQL text, empty for none: -1 / 0 for Yes/No ("1",
// "-1" and "True" are True), a quoted literal for Text and Memo, the number
// itself for the numeric types.
QString DefaultValueSql(const SchemaField &field);

// "[Name] TEXT(20) COLLATE NOCASE DEFAULT ..." as in CREATE TABLE; an
// auto-increment field is "[Name] INTEGER PRIMARY KEY AUTOINCREMENT", and
// a text whose zero length is not allowed checks for it.
QString ColumnSql(const SchemaField &field);
// CREATE TABLE with every field in definition order (no index).
QString CreateTableSql(const SchemaTable &table);
// ALTER TABLE ... ADD COLUMN for one field of the table.
QString AddColumnSql(const SchemaTable &table, const SchemaField &field);

// "Job_Primary" for the index "Primary" of "Job".
QString StoredIndexName(const QString &table, const QString &index);
// The schema's index name of a stored index: the "Table_" prefix stripped
// (the table compared without case, as SQLite names are); a name without
// the prefix is returned unchanged.
QString IndexNameOf(const QString &table, const QString &storedName);
// The field names of an index in key order ("Keyword,Index" split).
QStringList IndexFieldNames(const SchemaIndex &index);
// CREATE [UNIQUE] INDEX [Table_Name] ON [Table] (...) [WHERE ... IS NOT NULL]
QString CreateIndexSql(const SchemaTable &table, const SchemaIndex &index);
} // namespace SchemaSql
