#pragma once
// A field of an open recordset as the field routines see it: its value (may
// be Null), written back through SetValue, and its defined size (the
// greatest number of characters of a text column). The data layer's
// recordsets are reached through RecordsetField; tests and windows holding a
// value of their own use MemoryField.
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

// The rows of a query selecting the columns "id" and "txt", in the query's
// order, read on the shared connection. The data layer installs it.
using IdTextRows = std::vector<std::pair<Value, Value>>;
using IdTextQuery = std::function<IdTextRows(const QString &sql)>;
