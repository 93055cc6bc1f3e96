/*
 * Shows a list of rows and translates between the chosen item and the value of its bound column.
 * Each setter stores its part and calls Rebuild, which drops the choice, so SetBoundText belongs
 * after the fields and rows are set. Item number and row number are the same throughout.
 */
#include "masterdata/DataCombo.h"

DataCombo::DataCombo(QWidget *parent) : QComboBox(parent) {
    setEditable(false);
}

void DataCombo::SetListField(const QString &field) {
    m_listField = field;
    Rebuild();
}

void DataCombo::SetBoundColumn(const QString &field) {
    m_boundColumn = field;
    Rebuild();
}

void DataCombo::SetRowSource(const DataComboList &rows) {
    m_rows = rows;
    Rebuild();
}

int DataCombo::FieldIndex(const QString &field) const {
    for (int i = 0; i < m_rows.Fields.size(); ++i)
        if (m_rows.Fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataCombo::Rebuild() {
    const int shown = FieldIndex(m_listField);
    clear();
    // An unknown list field still adds one blank item per row, which keeps items and rows in step.
    // Each row must hold a value for every field, as the index is not checked.
    for (const auto &row : m_rows.Rows)
        addItem(shown < 0 ? QString() : NullToEmpty(row[size_t(shown)]));
    // QComboBox selects the first item added to an empty list by itself; this undoes it.
    setCurrentIndex(-1);
}

Value DataCombo::BoundText() const {
    const int bound = FieldIndex(m_boundColumn);
    const int row = currentIndex();
    if (bound < 0 || row < 0 || size_t(row) >= m_rows.Rows.size())
        return Value();
    const Value &v = m_rows.Rows[size_t(row)][size_t(bound)];
    return v.IsNull() ? Value() : Value(v.ToText());
}

void DataCombo::SetBoundText(const Value &value) {
    const int bound = FieldIndex(m_boundColumn);
    int chosen = -1;
    if (bound >= 0 && !value.IsNull()) {
        const QString text = value.ToText();
        // The first match wins when several rows read the same. Null or a text not found clears
        // the choice.
        for (size_t i = 0; i < m_rows.Rows.size() && chosen < 0; ++i) {
            const Value &v = m_rows.Rows[i][size_t(bound)];
            if (!v.IsNull() && v.ToText() == text)
                chosen = int(i);
        }
    }
    setCurrentIndex(chosen);
}
