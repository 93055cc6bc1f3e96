#pragma once
// The metadata table of a data file: what the original engine kept about a
// file, its fields and its indexes that SQLite does not (the file's version
// text and collating order, a field's zero-length rule and its default value
// as the schema writes it, the original type of an auto-increment field,
// which index is the primary one). Its name begins with "MSys", so
// validation and the live backup pass over it as over every system table.
//
// Creation and repair write it with the structure they add; validation
// reads it back beside what SQLite itself reports.
#include "data/SqliteDb.h"
#include "data/schema/DBDefinition.h"
#include <QString>
#include <map>

namespace MSysSchema {
inline const QString TableName = QStringLiteral("MSysSchema");

// The creation parameters every data file records.
inline const QString Locale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");
inline const QString FormatVersion = QStringLiteral("3.0");
constexpr int CollatingOrder = 1033;

struct FileProperties {
    QString Version;        // empty when the file has no record of it
    int CollatingOrder = 0; // 0 when the file has no record of it
};

struct FieldProperties {
    bool AllowZeroLength = false;
    QString DefaultValue;
};

struct TableProperties {
    std::map<QString, FieldProperties> fields; // by field name
    std::map<QString, bool> primaryIndexes;    // Primary by schema index name
};

// Creates the metadata table when missing and records the file's creation
// parameters.
void WriteFile(SqliteDb &db);
void WriteField(SqliteDb &db, const QString &table, const SchemaField &field);
void WriteIndex(SqliteDb &db, const QString &table, const SchemaIndex &index);

// What the file records. A file without a record of its own (no metadata
// table, or one that a repair started in a file made without it) has the
// creation parameters; an index without a record is primary when it is
// unique, and a field without a record is judged by what SQLite keeps of it
// (validation reads its check for empty text and its default in SQL form).
FileProperties ReadFile(SqliteDb &db);
TableProperties ReadTable(SqliteDb &db, const QString &table);

// The type code, size and attributes of a column as SQLite declares it:
// "TEXT(20)" is Text (10) of size 20 and attributes 2; an INTEGER rowid key
// is the auto-increment Long (4, attributes 17).
struct FieldShape {
    int32_t FieldType = 0;
    int32_t Size = 0;
    int32_t Attributes = FieldAttr::FixedField;
};
FieldShape ShapeOfDeclType(const QString &declType, bool rowidKey);
} // namespace MSysSchema
