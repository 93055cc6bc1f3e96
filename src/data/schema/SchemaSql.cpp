/*
 * Turns schema fields, tables and indexes into SQLite statements as text; nothing is run here. A
 * field's type code becomes a storage kind, the kind a declared type, and ColumnSql adds the
 * default and the constraints. New tables and added columns both go through ColumnSql, so a column
 * reads the same either way. Indexes are separate statements, to be run once their table exists.
 */
#include "data/schema/SchemaSql.h"
#include <QStringList>

namespace SchemaSql {
bool IsAutoIncrement(const SchemaField &field) {
    return field.FieldType == FieldTypeCode::Long && (field.Attributes & FieldAttr::AutoIncrField);
}

StoredValue::Kind KindOf(const SchemaField &field) {
    using StoredValue::Kind;
    // Has to come before the switch: an auto-increment field is also a Long and would be taken for
    // a plain one there.
    if (IsAutoIncrement(field))
        return Kind::Counter;
    switch (field.FieldType) {
    case FieldTypeCode::YesNo:
        return Kind::YesNo;
    case FieldTypeCode::Byte:
        return Kind::Byte;
    case FieldTypeCode::Integer:
        return Kind::Integer;
    case FieldTypeCode::Long:
        return Kind::Long;
    case FieldTypeCode::Currency:
        return Kind::Currency;
    case FieldTypeCode::Single:
        return Kind::Single;
    case FieldTypeCode::Double:
        return Kind::Double;
    case FieldTypeCode::DateTime:
        return Kind::DateTime;
    case FieldTypeCode::Text:
        return Kind::Text;
    case FieldTypeCode::Memo:
        return Kind::Memo;
    default:
        return Kind::Other;
    }
}

QString DeclaredType(const SchemaField &field) {
    return StoredValue::DeclTypeOf(KindOf(field), field.Size);
}

QString DefaultValueSql(const SchemaField &field) {
    const QString text = field.DefaultValue;
    if (text.isEmpty())
        return QString();
    switch (field.FieldType) {
    case FieldTypeCode::YesNo: {
        // Yes/No is stored as -1 / 0: a default of "1" is True.
        const QString t = text.trimmed();
        bool isNumber = false;
        const double n = t.toDouble(&isNumber);
        // Any number but zero is True, so "1", "-1" and "2" all give -1; a word not listed, such
        // as "False", gives 0.
        const bool yes = isNumber ? n != 0
                                  : t.compare("True", Qt::CaseInsensitive) == 0 ||
                                        t.compare("Yes", Qt::CaseInsensitive) == 0 ||
                                        t.compare("On", Qt::CaseInsensitive) == 0;
        return yes ? "-1" : "0";
    }
    case FieldTypeCode::Text:
    case FieldTypeCode::Memo:
        break;
    default: {
        bool isNumber = false;
        // The conversion is only a test. The text itself is returned, so "0.10" keeps its digits;
        // a default that is no number falls through to the quoting below.
        text.trimmed().toDouble(&isNumber);
        if (isNumber)
            return text.trimmed();
        break;
    }
    }
    QString quoted = text;
    // Doubling keeps a quote inside the literal: O'Hare becomes 'O''Hare'.
    quoted.replace('\'', "''");
    return "'" + quoted + "'";
}

QString ColumnSql(const SchemaField &field) {
    const QString name = QuoteIdent(field.Name);
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so this column skips the
    // declared type, default and checks below.
    if (IsAutoIncrement(field))
        return name + " INTEGER PRIMARY KEY AUTOINCREMENT";
    QString sql = name;
    const QString type = DeclaredType(field);
    if (!type.isEmpty())
        sql += " " + type;
    const bool text =
        field.FieldType == FieldTypeCode::Text || field.FieldType == FieldTypeCode::Memo;
    // Text compares without case, as the original engine's did.
    if (text)
        sql += " COLLATE NOCASE";
    const QString def = DefaultValueSql(field);
    // REPLACE puts the column's default in place of a Null and fails if there is none, so a
    // DEFAULT is written here even when the field has no default of its own.
    if (field.FieldType == FieldTypeCode::YesNo) {
        // Yes/No has no Null: a row written without it, or with Null, holds
        // No (or the field's own default), whatever statement wrote it.
        sql += " NOT NULL ON CONFLICT REPLACE DEFAULT " + (def.isEmpty() ? QString("0") : def);
    } else if (!def.isEmpty()) {
        sql += " DEFAULT " + def;
    }
    // Null stays allowed; an empty text is refused where zero length is not.
    if (text && !field.AllowZeroLength)
        sql += " CHECK (" + name + " <> '')";
    return sql;
}

QString CreateTableSql(const SchemaTable &table) {
    QStringList columns;
    for (const SchemaField &field : table.Fields)
        columns << ColumnSql(field);
    return "CREATE TABLE " + QuoteIdent(table.Name) + " (" + columns.join(", ") + ")";
}

// Not for an auto-increment field: SQLite cannot add a PRIMARY KEY column to an existing table.
QString AddColumnSql(const SchemaTable &table, const SchemaField &field) {
    return "ALTER TABLE " + QuoteIdent(table.Name) + " ADD COLUMN " + ColumnSql(field);
}

QString StoredIndexName(const QString &table, const QString &index) {
    return table + "_" + index;
}

QString IndexNameOf(const QString &table, const QString &storedName) {
    const QString prefix = table + "_";
    // The size test leaves a name that is nothing but the prefix unchanged instead of returning an
    // empty one.
    if (storedName.size() > prefix.size() && storedName.startsWith(prefix, Qt::CaseInsensitive))
        return storedName.mid(prefix.size());
    return storedName;
}

QStringList IndexFieldNames(const SchemaIndex &index) {
    // Nothing is trimmed: a space after a comma would become part of the field name.
    return index.Fields.split(',');
}

QString CreateIndexSql(const SchemaTable &table, const SchemaIndex &index) {
    QStringList keys;
    QStringList notNull;
    for (const QString &field : IndexFieldNames(index)) {
        keys << QuoteIdent(field);
        notNull << QuoteIdent(field) + " IS NOT NULL";
    }
    QString sql = QString(index.Primary ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                  QuoteIdent(StoredIndexName(table.Name, index.Name)) + " ON " +
                  QuoteIdent(table.Name) + " (" + keys.join(", ") + ")";
    // One Null among the key fields is enough to leave a row out, since the conditions are joined
    // with AND.
    if (index.IgnoreNulls)
        sql += " WHERE " + notNull.join(" AND ");
    return sql;
}
} // namespace SchemaSql
