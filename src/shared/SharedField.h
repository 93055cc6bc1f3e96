#pragma once
// A field of an open recordset as the field routines see it: its value (may
// be Null), written back through SetValue, and its defined size (the
// greatest number of characters of a text column). The data layer's
// recordsets are reached through RecordsetField; tests and windows holding a
// value of their own use MemoryField.
#include "data/Recordset.h"
#include "platform/Value.h"
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class IField {
  public:
    virtual ~IField() = default;
    virtual Value GetValue() const = 0;
    virtual void SetValue(const Value &value) = 0;
    virtual int DefinedSize() const = 0;
};

class MemoryField : public IField {
  public:
    explicit MemoryField(Value value = Value(), int definedSize = 255)
        : m_value(std::move(value)), m_size(definedSize) {}
    Value GetValue() const override { return m_value; }
    void SetValue(const Value &value) override { m_value = value; }
    int DefinedSize() const override { return m_size; }

  private:
    Value m_value;
    int m_size;
};

// A field of a recordset by name. Its defined size comes from the column's
// declared type: the characters of TEXT(n), the provider's byte sizes of the
// other types, and the memo size, which is beyond any text box.
class RecordsetField : public IField {
  public:
    RecordsetField(Recordset &rs, QString name) : m_rs(rs), m_name(std::move(name)) {}
    Value GetValue() const override { return m_rs.Field(m_name); }
    void SetValue(const Value &value) override { m_rs.SetField(m_name, value); }
    int DefinedSize() const override;
    // The defined size of a declared column type ("TEXT(50)" is 50).
    static int SizeOfDeclType(const QString &declType);

  private:
    Recordset &m_rs;
    QString m_name;
};

// The rows of a query selecting the columns "id" and "txt", in the query's
// order. The field routines read them on the shared linked connection;
// tests may install rows of their own.
using IdTextRows = std::vector<std::pair<Value, Value>>;
using IdTextQuery = std::function<IdTextRows(const QString &sql)>;
