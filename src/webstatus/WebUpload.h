#pragma once
// The wire form of the upload: which fields of a table are sent, as which
// parameter types, with which values; and the definition of the server's
// mirror tables and upload procedures that receive them (the project's
// remote SQL file is this text, kept in step by a test).
#include "data/Recordset.h"
#include "webstatus/WSPConnection.h"
#include <QString>
#include <vector>

struct SchemaDefinition;
struct SchemaTable;

namespace WebUpload {

struct SentField {
    QString Name;
    int32_t FieldType; // DAO type code
    WSPWire::ParamType Type;
    int Size; // characters of a VarChar parameter
};

// R_TVNCode first, then every field with its Flag set, in definition order.
std::vector<SentField> SentFields(const SchemaTable &table);
std::vector<WSPWire::ParamType> ParamTypes(const std::vector<SentField> &fields);

// The parameter values of the current row: the company code, then each
// field as the wire takes it (dates before 1900 and the zero date as Null,
// numbers as 32-bit integers rounded, True as -1). RowSerial receives the
// row's SerialNumber (0 without one). A value that does not fit raises.
std::vector<Value> RowValues(const QString &companyCode, const std::vector<SentField> &fields,
                             const Recordset &rs, int32_t &RowSerial);

// The server's mirror tables, their upload procedures and the list of
// uploaded tables, for every uploaded table of the schema definition.
QString MirrorSql(const SchemaDefinition &def);

} // namespace WebUpload
