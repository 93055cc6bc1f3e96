/*
 * Turns a table of the schema definition into the values and parameter types of the web upload,
 * and into the PostgreSQL text that receives them. SentFields settles the list of fields;
 * ParamTypes, RowValues and MirrorSql walk that same list, so parameter, value and mirror column
 * agree by position alone. A change to its order or types therefore changes the server's side as
 * well. The company code always holds the first place and belongs to no local field.
 */
#include "webstatus/WebUpload.h"
#include "data/schema/DBDefinition.h"
#include "webstatus/ChangeNumberHoles.h"
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace WebUpload {

using WSPWire::ParamType;

std::vector<SentField> SentFields(const SchemaTable &table) {
    std::vector<SentField> out{{"R_TVNCode", FieldTypeCode::Text, ParamType::VarChar, 3}};
    for (const SchemaField &f : table.Fields) {
        if (!f.Flag)
            continue;
        switch (f.FieldType) {
        case FieldTypeCode::DateTime:
            out.push_back({f.Name, f.FieldType, ParamType::Date, 0});
            break;
        case FieldTypeCode::Text:
            // A negative size becomes 0, which ColumnType renders as a varchar without a length.
            out.push_back({f.Name, f.FieldType, ParamType::VarChar, std::max(f.Size, 0)});
            break;
        case FieldTypeCode::Memo:
            // The 600 sizes the parameter only; ColumnType makes the mirror column text for a
            // Memo.
            out.push_back({f.Name, f.FieldType, ParamType::VarChar, 600});
            break;
        default:
            out.push_back({f.Name, f.FieldType, ParamType::Int, 0});
        }
    }
    return out;
}

std::vector<ParamType> ParamTypes(const std::vector<SentField> &fields) {
    std::vector<ParamType> types;
    for (const SentField &f : fields)
        types.push_back(f.Type);
    return types;
}

std::vector<Value> RowValues(const QString &companyCode, const std::vector<SentField> &fields,
                             const Recordset &rs, int32_t &RowSerial) {
    // 1 January 1900 as a day count: earlier dates and the zero date go as Null.
    constexpr double FirstDay1900 = 2.0;
    // Reset first, so that a row without a serial number does not keep the previous row's.
    RowSerial = 0;
    std::vector<Value> values{Value::Text(companyCode)};
    // Starts at 1 because entry 0 is the company code, already placed and not a field of the
    // recordset.
    for (size_t i = 1; i < fields.size(); ++i) {
        const SentField &f = fields[i];
        const Value v = rs.Field(f.Name);
        if (f.Name == QLatin1String("SerialNumber") && !v.IsNull())
            RowSerial = v.ToLong();
        if (v.IsNull()) {
            values.push_back(Value::Null());
        } else if (f.Type == ParamType::Date) {
            const double day = v.ToDate();
            // The day 1.75 floors to 1 and goes as Null; 2.25 passes with its time of day.
            values.push_back(std::floor(day) < FirstDay1900 ? Value::Null() : Value::Date(day));
        } else if (f.Type == ParamType::Int) {
            values.push_back(Value::Long(v.ToLong()));
        } else {
            values.push_back(Value::Text(v.ToText()));
        }
    }
    return values;
}

namespace {
// Quoting keeps the letter case, which PostgreSQL would otherwise fold to lower case; the name
// must hold no double quote itself.
QString Q(const QString &name) {
    return '"' + name + '"';
}

QString ColumnType(const SentField &f) {
    switch (f.Type) {
    case ParamType::Date: return "timestamp";
    case ParamType::Int: return "integer";
    default:
        // Text and Memo share the VarChar wire type, so only the local field type tells them apart
        // here.
        if (f.FieldType == FieldTypeCode::Memo)
            return "text";
        return f.Size > 0 ? "varchar(" + QString::number(f.Size) + ")" : "varchar";
    }
}

// The columns that key the mirror as the local table is keyed: the primary
// index, or the tracked key where the table has none that is sent.
QStringList KeyColumns(const SchemaTable &table, const std::vector<SentField> &fields) {
    auto sent = [&](const QString &n) {
        // The match is exact: a blank after a comma in the index's field list, or another letter
        // case, counts as not sent.
        return std::any_of(fields.begin(), fields.end(),
                           [&](const SentField &f) { return f.Name == n; });
    };
    for (const SchemaIndex &i : table.Indexes)
        if (i.Primary) {
            const QStringList cols = i.Fields.split(',', Qt::SkipEmptyParts);
            // One unsent column rules out the whole index, since the mirror table would have no
            // such column to key on.
            if (!cols.isEmpty() && std::all_of(cols.begin(), cols.end(), sent))
                return cols;
        }
    // Not checked against the sent fields: MirrorSql needs this column to be among them, as its
    // index names it too.
    return {ChangeNumberHoles::KeyColumn(table.Name)};
}
} // namespace

QString MirrorSql(const SchemaDefinition &def) {
    QString sql =
        "-- The mirror tables of the uploaded tables, their upload procedures and\n"
        "-- the list of uploaded tables. Generated from the schema definition:\n"
        "-- run the web status tests with QV_WRITE_REMOTE_SQL=1 to rewrite it.\n";
    for (const SchemaFile &file : def.Files)
        for (const SchemaTable &table : file.Tables) {
            if (!table.UploadToWeb)
                continue;
            const std::vector<SentField> fields = SentFields(table);
            const QStringList keys = KeyColumns(table, fields);
            const QString mirror = "mirror." + Q(table.Name);
            QStringList cols, params, placeholders, updates, keyCols;
            for (size_t i = 0; i < fields.size(); ++i) {
                const SentField &f = fields[i];
                cols << "    " + Q(f.Name) + " " + ColumnType(f) +
                            (i == 0 || keys.contains(f.Name) ? " NOT NULL" : "");
                params << Q(f.Name) + " " + WSPWire::ServerTypeName(f.Type);
                placeholders << "$" + QString::number(i + 1);
                // Key columns are left out because a conflicting row already holds the same
                // values. With R_TVNCode, A and B sent and A as key, only B is updated.
                if (i > 0 && !keys.contains(f.Name))
                    updates << Q(f.Name) + " = EXCLUDED." + Q(f.Name);
            }
            // The office code leads the key, so two offices can hold the same local key values
            // side by side.
            keyCols << Q("R_TVNCode");
            for (const QString &k : keys)
                keyCols << Q(k);
            const QString key = ChangeNumberHoles::KeyColumn(table.Name);
            sql += "\nCREATE TABLE " + mirror + " (\n" + cols.join(",\n") + ",\n    PRIMARY KEY (" +
                   keyCols.join(", ") + ")\n);\n";
            sql += "CREATE INDEX " + Q(table.Name + "_" + key) + " ON " + mirror + " (" +
                   Q("R_TVNCode") + ", " + Q(key) + ");\n";
            // The INSERT names no columns, so the placeholders must stay in the order of the
            // CREATE TABLE. The conflict target repeats the primary key, as PostgreSQL demands a
            // matching unique index. SECURITY DEFINER runs the body with its owner's rights, hence
            // the fixed search path; no row is written unless require_office yields true.
            sql += "CREATE FUNCTION public." + Q("Upload" + table.Name) + "(" +
                   params.join(", ") + ")\nRETURNS void LANGUAGE sql SECURITY DEFINER " +
                   "SET search_path = mirror, pg_temp AS $$\n    INSERT INTO " + mirror +
                   " SELECT " + placeholders.join(", ") +
                   " WHERE wsp.require_office($1)\n    ON CONFLICT (" +
                   keyCols.join(", ") + ") DO " +
                   (updates.isEmpty() ? QString("NOTHING")
                                      : "UPDATE SET " + updates.join(", ")) +
                   ";\n$$;\n";
            // PostgreSQL lets PUBLIC execute a new function by default, so this comes before the
            // grant to the one role.
            sql += "REVOKE EXECUTE ON FUNCTION public." + Q("Upload" + table.Name) +
                   " FROM PUBLIC;\n";
            sql += "GRANT EXECUTE ON FUNCTION public." + Q("Upload" + table.Name) + " TO " +
                   Q("KVT_WSP_User") + ";\n";
            // Records the tracked key, which can differ from the mirror's primary key.
            sql += "INSERT INTO wsp.upload_table VALUES ('" + table.Name + "', '" + key + "');\n";
        }
    return sql;
}

} // namespace WebUpload
