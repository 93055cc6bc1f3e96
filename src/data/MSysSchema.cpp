/*
 * Keeps schema facts in one table of kind, table name, element name, property and text value. The
 * three writers make sure the table exists and then store each fact through Put, so they can run
 * in any order and again for the same element. The two readers never create the table: they check
 * for it first and fall back to defaults when it is absent. ShapeOfDeclType stands apart from the
 * table and works only from a declared column type and the rowid key flag.
 */
#include "data/MSysSchema.h"

namespace MSysSchema {
namespace {
const QString FileKind = QStringLiteral("File");
const QString FieldKind = QStringLiteral("Field");
const QString IndexKind = QStringLiteral("Index");

// Both statements do nothing when the table and its index exist, so each writer can call this
// first without knowing whether another has run.
void EnsureTable(SqliteDb &db) {
    db.Exec("CREATE TABLE IF NOT EXISTS " + TableName +
            " (ElementKind TEXT(10) NOT NULL, TableName TEXT(64) COLLATE NOCASE NOT NULL,"
            " ElementName TEXT(64) COLLATE NOCASE NOT NULL, Property TEXT(32) NOT NULL,"
            " PropertyValue MEMO TEXT)");
    // The unique key is what makes INSERT OR REPLACE in Put replace a fact; without it a second
    // write of the same property would add a second row.
    db.Exec("CREATE UNIQUE INDEX IF NOT EXISTS " + TableName + "_Key ON " + TableName +
            " (ElementKind, TableName, ElementName, Property)");
}

// A value is replaced when all four key columns match. Table and element names compare without
// regard to ASCII case, so writing "customers" after "Customers" replaces the same row, while kind
// and property must match exactly.
void Put(SqliteDb &db, const QString &kind, const QString &table, const QString &element,
         const QString &property, const QString &value) {
    db.Execute("INSERT OR REPLACE INTO " + TableName +
                   " (ElementKind, TableName, ElementName, Property, PropertyValue) VALUES (?, ?, "
                   "?, ?, ?)",
               {Value(kind), Value(table), Value(element), Value(property), Value(value)});
}

bool HasTable(SqliteDb &db) {
    return db.TableExists(TableName);
}
} // namespace

void WriteFile(SqliteDb &db) {
    EnsureTable(db);
    // File facts belong to no table or element, and those columns refuse Null, so both names are
    // given as empty texts.
    Put(db, FileKind, "", "", "Connect", Locale);
    Put(db, FileKind, "", "", "Version", FormatVersion);
    Put(db, FileKind, "", "", "CollatingOrder", QString::number(CollatingOrder));
}

void WriteField(SqliteDb &db, const QString &table, const SchemaField &field) {
    EnsureTable(db);
    // Booleans are stored as "-1" or "0"; ReadTable takes any nonzero number as true.
    Put(db, FieldKind, table, field.Name, "AllowZeroLength", field.AllowZeroLength ? "-1" : "0");
    Put(db, FieldKind, table, field.Name, "DefaultValue", field.DefaultValue);
    // An auto-increment Long is declared INTEGER: its own type is kept here.
    Put(db, FieldKind, table, field.Name, "FieldType", QString::number(field.FieldType));
    Put(db, FieldKind, table, field.Name, "Attributes", QString::number(field.Attributes));
}

void WriteIndex(SqliteDb &db, const QString &table, const SchemaIndex &index) {
    EnsureTable(db);
    Put(db, IndexKind, table, index.Name, "Primary", index.Primary ? "-1" : "0");
}

FileProperties ReadFile(SqliteDb &db) {
    FileProperties out;
    // A data file made from the same table texts without this table (the
    // counter service makes its own ChgNums.kv3 when it finds none), or one
    // whose table a repair started later, was made with the same parameters.
    const FileProperties made{FormatVersion, CollatingOrder};
    if (!HasTable(db))
        return made;
    SqliteResult r =
        db.Query("SELECT Property, PropertyValue FROM " + TableName + " WHERE ElementKind = ?",
                 {Value(FileKind)});
    // The table can exist with field or index rows alone, since WriteField and WriteIndex create
    // it too.
    if (r.rows.empty())
        return made;
    // Once one file row exists, a property without its own row keeps the empty or 0 default of
    // FileProperties, not the creation parameter.
    for (const auto &row : r.rows) {
        const QString property = row[0].ToText();
        const QString value = NullToEmpty(row[1]);
        if (property == "Version")
            out.Version = value;
        if (property == "CollatingOrder")
            out.CollatingOrder = value.toInt();
    }
    return out;
}

TableProperties ReadTable(SqliteDb &db, const QString &table) {
    TableProperties out;
    if (!HasTable(db))
        return out;
    // The table name matches in any ASCII case because its column is NOCASE, but the maps filled
    // below are keyed by the element name exactly as recorded.
    SqliteResult r = db.Query("SELECT ElementKind, ElementName, Property, PropertyValue FROM " +
                                  TableName + " WHERE TableName = ? AND ElementKind <> ?",
                              {Value(table), Value(FileKind)});
    for (const auto &row : r.rows) {
        const QString kind = row[0].ToText();
        const QString element = row[1].ToText();
        const QString property = row[2].ToText();
        const QString value = NullToEmpty(row[3]);
        // Only recorded indexes get an entry, so a caller can tell a missing record from a
        // recorded false.
        if (kind == IndexKind && property == "Primary")
            out.primaryIndexes[element] = value.toInt() != 0;
        if (kind != FieldKind)
            continue;
        if (property == "AllowZeroLength")
            out.fields[element].AllowZeroLength = value.toInt() != 0;
        if (property == "DefaultValue")
            out.fields[element].DefaultValue = value;
    }
    return out;
}

FieldShape ShapeOfDeclType(const QString &declType, bool rowidKey) {
    using StoredValue::Kind;
    // The key flag is tested before the declared type, so a rowid key is an auto-increment Long
    // whatever its type text says.
    if (rowidKey)
        return {FieldTypeCode::Long, 4, FieldAttr::AutoIncrFixed};
    switch (StoredValue::KindOfDeclType(declType)) {
    case Kind::YesNo:
        return {FieldTypeCode::YesNo, 1, FieldAttr::FixedField};
    case Kind::Byte:
        return {FieldTypeCode::Byte, 1, FieldAttr::FixedField};
    case Kind::Integer:
        return {FieldTypeCode::Integer, 2, FieldAttr::FixedField};
    case Kind::Long:
        return {FieldTypeCode::Long, 4, FieldAttr::FixedField};
    case Kind::Counter:
        return {FieldTypeCode::Long, 4, FieldAttr::AutoIncrFixed};
    case Kind::Currency:
        return {FieldTypeCode::Currency, 8, FieldAttr::FixedField};
    case Kind::Single:
        return {FieldTypeCode::Single, 4, FieldAttr::FixedField};
    case Kind::Double:
        return {FieldTypeCode::Double, 8, FieldAttr::FixedField};
    case Kind::DateTime:
        return {FieldTypeCode::DateTime, 8, FieldAttr::FixedField};
    // Text is the one kind whose size comes from the declaration; the others have a fixed size,
    // with 0 for Memo.
    case Kind::Text:
        return {FieldTypeCode::Text, StoredValue::SizeOfDeclType(declType),
                FieldAttr::VariableField};
    case Kind::Memo:
        return {FieldTypeCode::Memo, 0, FieldAttr::VariableField};
    // Type code 0 marks a declared type that none of the cases covers.
    default:
        return {0, 0, FieldAttr::FixedField};
    }
}
} // namespace MSysSchema
