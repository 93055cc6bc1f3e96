/*
 * Holds the columns and data rows as plain vectors and tells its observers of changes. Grid row n
 * is stored at m_rows[n - 1], because the heading row is not stored but read from the columns.
 * Each data row keeps one cell per column, so adding or moving a column also changes the rows.
 * SetText reports one cell, first to the bound grid and then to the model's reaction, while layout
 * and colour changes report through Reshaped.
 */
#include "jobs/JobGridRows.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"

void JobGridRows::Reset() {
    m_cols.clear();
    m_rows.clear();
    NotifyShape();
}

// A header left out is a null string and shows the key; an empty but non-null one gives a blank
// heading. Rows already present get an empty cell for the new column.
int JobGridRows::AddColumn(const QString &key, const QString &header) {
    Column c;
    c.key = key;
    c.header = header.isNull() ? key : header;
    m_cols.push_back(c);
    for (RowData &r : m_rows)
        r.cells.resize(m_cols.size());
    NotifyShape();
    return int(m_cols.size()) - 1;
}

// The first match wins if two columns share a key. The -1 can be passed straight on: the cell and
// column setters ignore it, and Text gives an empty string.
int JobGridRows::ColIndex(const QString &key) const {
    for (size_t i = 0; i < m_cols.size(); ++i)
        if (m_cols[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void JobGridRows::SetColHidden(int col, bool hidden) {
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].hidden = hidden;
    NotifyShape();
}

void JobGridRows::SetColHeader(int col, const QString &header) {
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].header = header;
    NotifyShape();
}

void JobGridRows::SetColCheck(int col, bool check) {
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].check = check;
    NotifyShape();
}

void JobGridRows::SetColComboList(int col, const QString &list) {
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].comboList = list;
    NotifyShape();
}

void JobGridRows::SetColAlign(int col, Qt::Alignment align) {
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].align = align;
    NotifyShape();
}

// The target is the position after the move, since the column is taken out before it is put in:
// moving 0 to 2 in A B C D gives B C A D. The cells of each row move the same way, or texts would
// stand under the wrong heading.
void JobGridRows::MoveColumn(int from, int to) {
    if (from < 0 || from >= Cols() || to < 0 || to >= Cols() || from == to)
        return;
    Column c = m_cols[size_t(from)];
    m_cols.erase(m_cols.begin() + from);
    m_cols.insert(m_cols.begin() + to, c);
    for (RowData &r : m_rows) {
        Cell cell = r.cells[size_t(from)];
        r.cells.erase(r.cells.begin() + from);
        r.cells.insert(r.cells.begin() + to, cell);
    }
    NotifyShape();
}

int JobGridRows::AddRow() {
    RowData r;
    r.cells.resize(m_cols.size());
    m_rows.push_back(r);
    NotifyShape();
    return Rows() - 1;
}

void JobGridRows::RemoveRow(int row) {
    if (row < 1 || row >= Rows())
        return;
    m_rows.erase(m_rows.begin() + (row - 1));
    NotifyShape();
}

// Moving row 4 to 2 among four rows gives the order 1, 4, 2, 3. No cell is reported as changed,
// only the shape.
void JobGridRows::MoveRow(int from, int to) {
    if (from < 1 || from >= Rows() || to < 1 || to >= Rows() || from == to)
        return;
    RowData r = m_rows[size_t(from - 1)];
    m_rows.erase(m_rows.begin() + (from - 1));
    m_rows.insert(m_rows.begin() + (to - 1), r);
    NotifyShape();
}

void JobGridRows::ClearRows() {
    m_rows.clear();
    NotifyShape();
}

bool JobGridRows::RowHidden(int row) const {
    if (row < 1 || row >= Rows())
        return false;
    return m_rows[size_t(row - 1)].hidden;
}

void JobGridRows::SetRowHidden(int row, bool hidden) {
    // An unchanged state is not reported, which spares a bound grid a full sync.
    if (row < 1 || row >= Rows() || m_rows[size_t(row - 1)].hidden == hidden)
        return;
    m_rows[size_t(row - 1)].hidden = hidden;
    NotifyShape();
}

bool JobGridRows::ValidCell(int row, int col) const {
    return row >= 1 && row < Rows() && col >= 0 && col < Cols();
}

// Row 0 reads the heading, but SetText refuses it; headings change through SetColHeader.
QString JobGridRows::Text(int row, int col) const {
    if (row == 0 && col >= 0 && col < Cols())
        return m_cols[size_t(col)].header;
    if (!ValidCell(row, col))
        return QString();
    return m_rows[size_t(row - 1)].cells[size_t(col)].text;
}

void JobGridRows::SetText(int row, int col, const QString &text) {
    if (!ValidCell(row, col))
        return;
    QString &cell = m_rows[size_t(row - 1)].cells[size_t(col)].text;
    // Besides saving work, this ends a chain of reactions once they write the text that is already
    // there.
    if (cell == text)
        return;
    cell = text;
    // The text is stored before either hook runs, so both read the new one. The reference must not
    // be used from here on: a reaction may add or remove rows and move the storage.
    if (CellShown)
        CellShown(row, col);
    if (CellChanged)
        CellChanged(row, col);
}

double JobGridRows::Val(const QString &text) {
    return SharedFormats::Val(text);
}

Currency JobGridRows::Money(const QString &text, bool Percent) {
    QString t = text; // ParseMoney takes the "%" out of its argument
    return SHARED_StringUtilities::ParseMoney(t, Percent);
}

double JobGridRows::Number(int row, int col) const {
    return Val(Text(row, col));
}

QColor JobGridRows::ForeColor(int row, int col) const {
    return ValidCell(row, col) ? m_rows[size_t(row - 1)].cells[size_t(col)].fore : QColor();
}

QColor JobGridRows::BackColor(int row, int col) const {
    return ValidCell(row, col) ? m_rows[size_t(row - 1)].cells[size_t(col)].back : QColor();
}

void JobGridRows::SetForeColor(int row, int col, const QColor &c) {
    if (!ValidCell(row, col))
        return;
    m_rows[size_t(row - 1)].cells[size_t(col)].fore = c;
    NotifyShape();
}

void JobGridRows::SetBackColor(int row, int col, const QColor &c) {
    if (!ValidCell(row, col))
        return;
    m_rows[size_t(row - 1)].cells[size_t(col)].back = c;
    NotifyShape();
}

// Colours the whole row with one report, where SetBackColor would give one for each cell.
void JobGridRows::SetRowBackColor(int row, const QColor &c) {
    if (row < 1 || row >= Rows())
        return;
    for (Cell &cell : m_rows[size_t(row - 1)].cells)
        cell.back = c;
    NotifyShape();
}
