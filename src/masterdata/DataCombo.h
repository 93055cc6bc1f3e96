#pragma once
// A drop-down bound to an in-memory list of rows: ListField names the
// column shown, BoundColumn the column whose value the drop-down stands
// for, and BoundText is that value as text for the chosen row (Null when
// no row is chosen). Setting BoundText chooses the row whose bound column
// reads the same.
#include "platform/Value.h"
#include <QComboBox>
#include <QStringList>
#include <vector>

// The rows of a list without a connection: field names and one value per
// field in each row.
struct DataComboList {
    QStringList Fields;
    std::vector<std::vector<Value>> Rows;
    void AddRow(std::vector<Value> values) { Rows.push_back(std::move(values)); }
};

class DataCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit DataCombo(QWidget *parent = nullptr);

    QString ListField() const { return m_listField; }
    void SetListField(const QString &field);
    QString BoundColumn() const { return m_boundColumn; }
    void SetBoundColumn(const QString &field);
    const DataComboList &RowSource() const { return m_rows; }
    // Shows the rows; no row is chosen afterwards.
    void SetRowSource(const DataComboList &rows);

    Value BoundText() const;
    void SetBoundText(const Value &value);

  private:
    void Rebuild();
    int FieldIndex(const QString &field) const;

    QString m_listField;
    QString m_boundColumn;
    DataComboList m_rows;
};
