/*
 * Fills a grid from a query and writes edited cells back to the table behind it. Refresh loads
 * m_columns and m_records, and gives each grid row its record's index as row data; lookups by row
 * go through RecordIndex. A typed text passes from ValidateEdit through ReadText and SetField to
 * Store, which commits first and only then changes m_records and the cells. While the code fills
 * cells itself, m_quiet is above zero and the edit handlers return at once. SetSource has to come
 * before Refresh, and the columns exist only after a Refresh that could read.
 */
#include "shared/BoundGrid.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/SqliteDb.h"
#include "data/WriteTransaction.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include <limits>

namespace {
using Kind = StoredValue::Kind;

// Whole-number ranges of the integer kinds.
bool WholeRange(Kind kind, qint64 &low, qint64 &high) {
    switch (kind) {
    case Kind::Byte:
        low = 0, high = 255;
        return true;
    case Kind::Integer:
        low = std::numeric_limits<int16_t>::min(), high = std::numeric_limits<int16_t>::max();
        return true;
    case Kind::Long:
    case Kind::Counter:
        low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max();
        return true;
    default:
        // False sends ReadText on to its own switch for money, decimal numbers and dates.
        return false;
    }
}

std::shared_ptr<SqliteDb> Database(int16_t number) {
    return MSAccessLayerShared::DBHandles(MSAccessLayerKVT::OpenDB(number));
}

// A write that takes numbers has a connection of its own, the counter file
// attached to it: the shared read connection stays without it.
std::shared_ptr<SqliteDb> WriteConnection(int16_t number) {
    return SqliteDb::Open(MSAccessLayerKVT::DatabasePath(number));
}
} // namespace

BoundGrid::BoundGrid(Grid *grid, QObject *parent) : QObject(parent), m_grid(grid) {
    connect(m_grid, &Grid::CellChanged, this, &BoundGrid::CellChanged);
    connect(m_grid, &Grid::ValidateEdit, this, &BoundGrid::ValidateEdit);
    // Each new edit forgets the last refusal, so a text refused in an earlier edit is told again
    // when it is typed anew.
    connect(m_grid, &Grid::StartEdit, this, [this] { m_refused = {}; });
    connect(m_grid, &Grid::EditKeptAtClose, this, &BoundGrid::EditKeptAtClose);
}

// Only remembers the source; the grid keeps its old rows until Refresh. A ChangeTable of 0 means
// that writes take no change number.
void BoundGrid::SetSource(int16_t DatabaseNumber, const QString &RecordSource,
                          const QString &KeyField, int16_t ChangeTable,
                          const std::vector<Value> &Params) {
    m_database = DatabaseNumber;
    m_sql = RecordSource;
    m_key = KeyField;
    m_changeTable = ChangeTable;
    m_params = Params;
}

bool BoundGrid::Refresh(bool Tell) {
    Recordset rs;
    try {
        rs.Open(Database(m_database), m_sql, m_params, Recordset::CursorType::Static,
                Recordset::LockType::ReadOnly);
    } catch (const DataError &e) {
        // Kept even when Tell is false, so a silent refresh still leaves its reason behind.
        // Columns, records and grid are untouched at this point, so a failed open leaves the old
        // list standing.
        m_readFailure = e;
        if (Tell)
            ReportDataError("The list could not be read.", e);
        return false;
    }
    m_readFailure.reset();
    // An empty name makes the list read-only in effect: Store and AddRow both turn back on it.
    m_table = rs.UpdatableTable();
    m_columns.clear();
    for (int i = 0; i < rs.FieldCount(); ++i) {
        Column c;
        c.name = rs.FieldName(i);
        c.declType = rs.FieldDeclType(c.name);
        c.kind = int(StoredValue::KindOfDeclType(c.declType));
        c.size = StoredValue::SizeOfDeclType(c.declType);
        // Formats and readers live in lists of their own, by field name, because the columns are
        // built anew at every refresh and would lose them.
        for (const auto &[field, format] : m_formats)
            if (field.compare(c.name, Qt::CaseInsensitive) == 0)
                c.format = format;
        for (const auto &[field, read, takes] : m_readers)
            if (field.compare(c.name, Qt::CaseInsensitive) == 0) {
                c.read = read;
                c.takes = takes;
            }
        m_columns.push_back(c);
    }
    m_records.clear();
    for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<Value> values;
        for (int i = 0; i < rs.FieldCount(); ++i)
            values.push_back(rs.Field(i));
        m_records.push_back(std::move(values));
    }
    rs.Close();

    ++m_quiet;
    // The earlier drawing state is put back at the end, so a caller that had switched drawing off
    // keeps it off.
    const bool redraw = m_grid->Redraw();
    m_grid->SetRedraw(false);
    m_grid->SetFixedRows(1);
    m_grid->SetRows(1);
    m_grid->SetCols(int(m_columns.size()));
    // Row 0 holds the headings: with 3 records the grid gets 4 rows, and record 0 stands in row 1.
    m_grid->SetRows(1 + int(m_records.size()));
    for (int c = 0; c < int(m_columns.size()); ++c)
        m_grid->SetTextMatrix(0, c, m_columns[c].name);
    for (int r = 0; r < int(m_records.size()); ++r) {
        m_grid->SetRowData(r + 1, r);
        for (int c = 0; c < int(m_columns.size()); ++c)
            ShowCell(r + 1, c);
    }
    m_grid->SetRedraw(redraw);
    --m_quiet;
    return true;
}

// Gives -1 when the grid's current row is the heading or carries no valid record index.
int BoundGrid::CurrentRow() const {
    const int row = m_grid->Row();
    return RecordIndex(row) < 0 ? -1 : row;
}

int BoundGrid::RecordCount() const {
    return m_grid->Rows() - m_grid->FixedRows();
}

// Ignores case, and gives the first match should a query return the same name twice; -1 when the
// field is not among the columns loaded.
int BoundGrid::FieldCol(const QString &field) const {
    for (int c = 0; c < int(m_columns.size()); ++c)
        if (m_columns[c].name.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The row's position is checked before its row data is read. Row data that is no number, or lies
// outside m_records, also gives -1, so callers may index m_records with any other result.
int BoundGrid::RecordIndex(int row) const {
    if (row < m_grid->FixedRows() || row >= m_grid->Rows())
        return -1;
    bool ok = false;
    const int index = m_grid->RowData(row).toInt(&ok);
    return ok && index >= 0 && index < int(m_records.size()) ? index : -1;
}

// An unknown row or field gives Null, which the caller cannot tell from a stored Null.
Value BoundGrid::Field(int row, const QString &field) const {
    const int index = RecordIndex(row), col = FieldCol(field);
    return index < 0 || col < 0 ? Value() : m_records[index][col];
}

// Keys are compared as text, so values of different kinds match when they read the same. A Null
// key matches no row.
int BoundGrid::RowOfKey(const Value &key) const {
    const int col = FieldCol(m_key);
    if (col < 0 || key.IsNull())
        return -1;
    for (int row = m_grid->FixedRows(); row < m_grid->Rows(); ++row) {
        const Value v = Field(row, m_key);
        if (!v.IsNull() && v.ToText() == key.ToText())
            return row;
    }
    return -1;
}

void BoundGrid::SetColumnFormat(const QString &field,
                                std::function<QString(const Value &)> format) {
    std::erase_if(m_formats,
                  [&](const auto &f) { return f.first.compare(field, Qt::CaseInsensitive) == 0; });
    // Copied here and moved into the column further down: the list's copy serves later refreshes.
    // Called before the first Refresh, only this copy is kept and the function returns below.
    m_formats.emplace_back(field, format);
    const int col = FieldCol(field);
    if (col < 0)
        return;
    m_columns[col].format = std::move(format);
    ++m_quiet;
    for (int row = m_grid->FixedRows(); row < m_grid->Rows(); ++row)
        ShowCell(row, col);
    --m_quiet;
}

// Replaces an earlier reader of the same field. No cell is redrawn, since a reader only affects
// how typed text is taken in, not how stored values show.
void BoundGrid::SetColumnReader(const QString &field, Reader read, const QString &takes) {
    std::erase_if(m_readers, [&](const auto &r) {
        return std::get<0>(r).compare(field, Qt::CaseInsensitive) == 0;
    });
    m_readers.emplace_back(field, read, takes);
    if (const int col = FieldCol(field); col >= 0) {
        m_columns[col].read = std::move(read);
        m_columns[col].takes = takes;
    }
}

void BoundGrid::ShowCell(int row, int col) {
    const int index = RecordIndex(row);
    if (index < 0)
        return;
    const Column &c = m_columns[col];
    const Value &v = m_records[index][col];
    // A count and not a flag, because Refresh, AddRow and SetColumnFormat have already raised it
    // when they call here; lowering it at the end must not end their quiet too.
    ++m_quiet;
    // The tick comes before the format, so a format set on a yes/no column has no effect. Null
    // shows as unticked.
    if (Kind(c.kind) == Kind::YesNo) {
        m_grid->SetCellChecked(row, col,
                               !v.IsNull() && v.ToBool() ? Grid::Checked : Grid::Unchecked);
    } else if (c.format) {
        // Asked before the test for Null, so a format function is handed Null values as well and
        // must cope with them.
        m_grid->SetTextMatrix(row, col, c.format(v));
    } else if (v.IsNull()) {
        m_grid->SetTextMatrix(row, col, QString());
    } else if (Kind(c.kind) == Kind::Currency) {
        m_grid->SetTextMatrix(row, col, SharedFormats::CurrencyText(v.ToCurrency()));
    } else if (Kind(c.kind) == Kind::DateTime) {
        m_grid->SetTextMatrix(row, col, SharedFormats::GeneralDate(v.ToDate()));
    } else {
        m_grid->SetTextMatrix(row, col, v.ToText());
    }
    --m_quiet;
}

// Messages name the column as the person sees it, falling back to the field's name when the
// heading cell is empty.
QString BoundGrid::Heading(int col) const {
    const QString shown = m_grid->TextMatrix(0, col);
    return shown.isEmpty() ? m_columns[col].name : shown;
}

// Reads a cell's text by its field's type; false with the reason when the
// text does not fit the field. An empty cell stores Null.
bool BoundGrid::ReadText(int col, const QString &text, Value &out, QString &why) const {
    const Column &c = m_columns[col];
    const QString name = Heading(col);
    const QString t = text.trimmed();
    const Kind kind = Kind(c.kind);
    if (kind == Kind::Text || kind == Kind::Memo || kind == Kind::Other) {
        // A size of 0 or less means no limit. Text is measured and stored as typed, not trimmed:
        // with a size of 10, nine letters and two spaces count as 11 and are refused, and a lone
        // space is stored as a space, not as Null.
        if (c.size > 0 && text.size() > c.size) {
            why = QString("The %1 column holds at most %2 characters.").arg(name).arg(c.size);
            return false;
        }
        out = text.isEmpty() ? Value() : Value::Text(text);
        return true;
    }
    // Tested on the trimmed text and before the reader is asked, so blanks alone clear a number or
    // date, and a reader never receives an empty text.
    if (t.isEmpty()) {
        out = Value();
        return true;
    }
    // A column's own reader takes the place of the standard reading below. Text, memo and other
    // columns have returned above, so a reader set on one of them is not asked.
    if (c.read) {
        const std::optional<Value> value = c.read(t);
        if (!value) {
            why = QString("The %1 column takes %2.").arg(name, c.takes);
            return false;
        }
        out = *value;
        return true;
    }
    qint64 low = 0, high = 0;
    if (WholeRange(kind, low, high)) {
        bool ok = false;
        // In a Byte column "300" parses but exceeds 255, and "2.5" does not parse as a whole
        // number; both get the same message with the range.
        const qint64 n = t.toLongLong(&ok);
        if (!ok || n < low || n > high) {
            why = QString("The %1 column takes a whole number from %2 to %3.")
                      .arg(name)
                      .arg(low)
                      .arg(high);
            return false;
        }
        // The range test above makes these narrowing casts lossless. A Byte travels as an Integer,
        // which holds 0 to 255.
        out = kind == Kind::Integer || kind == Kind::Byte ? Value::Integer(int16_t(n))
                                                          : Value::Long(int32_t(n));
        return true;
    }
    switch (kind) {
    case Kind::Currency: {
        Currency amount;
        if (!SharedFormats::ReadCurrency(t, amount)) {
            why = SHARED_StringUtilities::BadMoneyMessage(name, t);
            return false;
        }
        out = Value::Money(amount);
        return true;
    }
    case Kind::Single:
    case Kind::Double: {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) {
            why = QString("The %1 column takes a number, such as 2.5.").arg(name);
            return false;
        }
        out = Value::Dbl(d);
        return true;
    }
    case Kind::DateTime: {
        const auto day = SharedFormats::ReadDateTime(t);
        if (!day) {
            why = QString("The %1 column takes a time or a date, such as 1:30 PM or 3/4/2026.")
                      .arg(name);
            return false;
        }
        out = Value::Date(*day);
        return true;
    }
    default:
        out = Value::Text(text);
        return true;
    }
}

// Handles ticks, and cell texts changed while m_quiet is zero. A text that does not fit is
// reported and the cell goes back to the value in m_records, which has not changed yet.
void BoundGrid::CellChanged(int row, int col) {
    if (m_quiet > 0 || RecordIndex(row) < 0 || col < 0 || col >= int(m_columns.size()))
        return;
    Value value;
    if (Kind(m_columns[col].kind) == Kind::YesNo) {
        value = Value::Bool(m_grid->CellChecked(row, col) == Grid::Checked);
    } else {
        QString why;
        if (!ReadText(col, m_grid->TextMatrix(row, col), value, why)) {
            Report(why);
            ShowCell(row, col);
            return;
        }
    }
    SetField(row, m_columns[col].name, value);
}

// A typed text is read and written before the editor closes: when it does
// not fit, or the write fails, the editor stays open with the text for
// correction and the record keeps its stored value. A text that does not
// fit is told once: left again unchanged (Down, Tab, a click elsewhere,
// Enter), the typing is given up and the cell shows the stored value.
void BoundGrid::ValidateEdit(int row, int col, QString *text, bool *cancel) {
    // Yes/no cells are left out here because CellChanged reads their tick.
    if (m_quiet > 0 || RecordIndex(row) < 0 || col < 0 || col >= int(m_columns.size()) ||
        Kind(m_columns[col].kind) == Kind::YesNo)
        return;
    Value value;
    QString why;
    if (!ReadText(col, *text, value, why)) {
        // A close never gives the typing up unasked.
        const Refusal refused{row, col, *text};
        // Row, column and text must all match the last refusal. Typing "abc" into a number cell
        // and leaving it is told and cancelled; leaving again with "abc" gives it up, while "abd"
        // would be a new refusal and told again.
        if (refused == m_refused && !m_grid->Closing()) {
            m_refused = {};
            *text = m_grid->TextMatrix(row, col); // the stored value as shown
            return;
        }
        // A refusal during a close is not remembered, so it does not count as the first telling if
        // the person stays and leaves the cell again.
        if (!m_grid->Closing())
            m_refused = refused;
        Tell(why);
        *cancel = true;
        return;
    }
    // The text fits, so a failed write below is no refusal: leaving the cell again with the same
    // text tries the write again instead of giving the typing up.
    m_refused = {};
    if (!SetField(row, m_columns[col].name, value)) {
        *cancel = true;
        return;
    }
    *text = m_grid->TextMatrix(row, col); // the stored value as shown
}

bool BoundGrid::SetField(int row, const QString &field, const Value &value) {
    const int col = FieldCol(field);
    // Told once the write is over: a message never waits with a file held.
    bool gone = false;
    try {
        // False without an error means Store tried no write: no key column, no updatable table, or
        // a row or field it could not find. Nothing is told in that case.
        if (!Store({{row, field, value}}, gone))
            return false;
    } catch (const DataError &e) {
        if (gone)
            Tell("This row is no longer in the table (another workstation may have removed "
                 "it); the change was not saved.  Refresh the list.");
        else if (e.Number == ErrNo::FieldTooSmall && m_columns[col].size > 0)
            Tell(QString("The %1 column holds at most %2 characters.")
                     .arg(Heading(col))
                     .arg(m_columns[col].size));
        else
            Tell("The change to " + Heading(col) + " was not saved.\n\n" + DataErrorText(e));
        return false;
    }
    return true;
}

// Writes the whole list in one transaction. Unlike SetField it tells the person nothing: a
// DataError passes through to the caller, who has to report it.
bool BoundGrid::WriteFields(const std::vector<FieldWrite> &Writes) {
    bool gone = false;
    return Store(Writes, gone);
}

bool BoundGrid::Store(const std::vector<FieldWrite> &Writes, bool &Gone) {
    const int keyCol = FieldCol(m_key);
    if (keyCol < 0 || m_table.isEmpty())
        return false;
    struct Target {
        int index, col;
    };
    // Every row and field is resolved before a connection is opened, so one bad entry in the list
    // stops the call with nothing written.
    std::vector<Target> targets;
    for (const FieldWrite &w : Writes) {
        const Target t{RecordIndex(w.Row), FieldCol(w.Field)};
        if (t.index < 0 || t.col < 0)
            return false;
        targets.push_back(t);
    }
    // May be -1 when the query does not select the field. The table still gets its new number
    // then; only the grid has no cell to update.
    const int changeCol = FieldCol(QStringLiteral("ChangeNumber"));
    // Each record's value and change number as stored, kept for the grid
    // until the write has committed.
    std::vector<std::pair<Value, Value>> stored;
    try {
        const auto db = WriteConnection(m_database);
        // Run again whole should its commit be refused.
        HeldFile::RunWrite([&] {
            // A repeated run would otherwise append to the values of the refused one, and
            // stored[i] would no longer belong to Writes[i].
            stored.clear();
            WriteTransaction transaction(*db, WithCounters{});
            // Each entry opens and updates its record separately, so two fields of one row take
            // two change numbers and the record ends with the later one.
            for (size_t i = 0; i < Writes.size(); ++i) {
                Recordset rs;
                rs.Open(db,
                        "SELECT * FROM " + QuoteIdent(m_table) + " WHERE " + QuoteIdent(m_key) +
                            " = ?",
                        {m_records[targets[i].index][keyCol]});
                // Set outside the exception so that SetField can tell a vanished row from other
                // errors. The throw skips the commit for the whole list, including entries already
                // updated.
                Gone = rs.Eof();
                if (Gone)
                    throw DataError(3021, "This row is no longer in the table (another "
                                          "workstation may have removed it).");
                rs.Edit();
                rs.SetField(Writes[i].Field, Writes[i].NewValue);
                // The number is taken inside the write: a write that fails gives
                // it back.
                if (m_changeTable != 0)
                    rs.SetField(QStringLiteral("ChangeNumber"),
                                Value::Long(MSAccessLayerShared::TakeChangeNumbersIn(
                                    *db, m_changeTable, 1)));
                rs.Update();
                // Read back after Update, so the grid will show the values as the recordset holds
                // them rather than as they were passed in.
                stored.emplace_back(rs.Field(Writes[i].Field),
                                    m_changeTable != 0 ? rs.Field(QStringLiteral("ChangeNumber"))
                                                       : Value());
            }
            transaction.Commit();
        });
    } catch (const DataError &) {
        // The cells a person typed into show the stored values again.
        for (size_t i = 0; i < Writes.size(); ++i)
            ShowCell(Writes[i].Row, targets[i].col);
        // Passed on untold: SetField words it for the person, and WriteFields leaves it to its
        // caller.
        throw;
    }
    // Reached only after the commit. Until here m_records still held the old values, which is what
    // lets the error path above restore the cells from it.
    for (size_t i = 0; i < Writes.size(); ++i) {
        const int row = Writes[i].Row;
        m_records[targets[i].index][targets[i].col] = stored[i].first;
        ShowCell(row, targets[i].col);
        if (m_changeTable != 0 && changeCol >= 0) {
            m_records[targets[i].index][changeCol] = stored[i].second;
            ShowCell(row, changeCol);
        }
    }
    // Signalled in a second loop, once all records and cells are up to date, so a receiver reading
    // another field of the same call finds its new value.
    for (const FieldWrite &w : Writes)
        emit RecordWritten(w.Row, m_columns[FieldCol(w.Field)].name);
    return true;
}

// Returns the new grid row, or -1: silently when the query has no updatable table, after a message
// when the write failed. RecordWritten is not emitted for a new row.
int BoundGrid::AddRow(const Fields &fields) {
    if (m_table.isEmpty())
        return -1;
    std::vector<Value> stored;
    try {
        const auto db = WriteConnection(m_database);
        // Run again whole should its commit be refused.
        HeldFile::RunWrite([&] {
            WriteTransaction transaction(*db, WithCounters{});
            Recordset rs;
            // The condition is never true, so this fetches no rows and gives just the table's
            // fields for AddNew.
            rs.Open(db, "SELECT * FROM " + QuoteIdent(m_table) + " WHERE 0");
            rs.AddNew();
            for (const auto &[name, value] : fields)
                rs.SetField(name, value);
            if (m_changeTable != 0) {
                int32_t change = 0, serial = 0;
                MSAccessLayerShared::TakeNumberIn(*db, m_changeTable, change, serial, true);
                // Set after the caller's fields, so the serial number taken here replaces any key
                // value passed in. With no change table the key is whatever the caller or the
                // table supplies.
                rs.SetField(m_key, Value::Long(serial));
                rs.SetField(QStringLiteral("ChangeNumber"), Value::Long(change));
            }
            rs.Update();
            transaction.Commit();
            stored.clear();
            // A column of the query that the table itself does not have, such as a joined one,
            // stays Null in the new row until the next Refresh.
            for (const Column &c : m_columns)
                stored.push_back(rs.HasField(c.name) ? rs.Field(c.name) : Value());
        });
    } catch (const DataError &e) {
        ReportDataError("The new row was not added.", e);
        return -1;
    }
    m_records.push_back(std::move(stored));
    ++m_quiet;
    // The new row goes to the bottom: with 3 records under one heading row, Rows() is 4, so the
    // new row is 4 and its row data is record index 3.
    const int row = m_grid->Rows();
    m_grid->SetRows(row + 1);
    m_grid->SetRowData(row, int(m_records.size()) - 1);
    for (int c = 0; c < int(m_columns.size()); ++c)
        ShowCell(row, c);
    --m_quiet;
    return row;
}

// Turns lock and missing-file errors into advice; any other error keeps its number and
// description. The held file is named only when the error itself names one.
QString BoundGrid::DataErrorText(const DataError &e) {
    switch (e.Number) {
    case ErrNo::TableLocked:
    case ErrNo::CouldNotUpdateLocked:
        if (HeldFile::NamesFile(e))
            return HeldFile::Holding(e) + "  Please try again in a moment.";
        return "The data file is in use by another workstation.  Please try again in a moment.";
    case ErrNo::FileNotFound:
        return "A data file cannot be found (" + e.Description +
               ").  Check that the data folder is reachable.";
    default:
        return QString("Error %1: %2").arg(e.Number).arg(e.Description);
    }
}

void BoundGrid::ReportDataError(const QString &What, const DataError &e) {
    Dialogs::MsgBox(What + "\n\n" + DataErrorText(e), Msg::OKOnly | Msg::Exclamation);
}

void BoundGrid::Report(const QString &text) const {
    Dialogs::MsgBox(text, Msg::OKOnly | Msg::Exclamation);
}

// Holds one text at a time: a later one replaces it, and EditKeptAtClose takes it out.
void BoundGrid::Tell(const QString &text) {
    // Stored for a close, the text is told with the close's question.
    if (m_grid->Closing())
        m_notStored = text;
    else
        Report(text);
}

// No is the default button, so pressing Enter keeps the window open. Any answer but Yes counts as
// staying.
bool BoundGrid::CloseAnyway(const QString &Why, const QString &Lose) {
    return Dialogs::MsgBox((Why.isEmpty() ? QString() : Why + "\n\n") +
                               "Close the window anyway and lose " + Lose + "?",
                           Msg::YesNo | Msg::Question | Msg::DefaultButton2,
                           QStringLiteral("Edits Not Saved")) == Msg::Yes;
}

void BoundGrid::EditKeptAtClose(int row, int col, bool *close) {
    Q_UNUSED(row);
    // Taken and cleared before anything can return, so a reason from this close cannot turn up in
    // the question of a later one.
    const QString why = std::exchange(m_notStored, QString());
    if (col < 0 || col >= int(m_columns.size()))
        return;
    try {
        *close = CloseAnyway(why, "the change to " + Heading(col));
    } catch (const DataError &) {
        // Another window's step waits: no question may stand over it, so
        // the window stays with the typing, and says why.
        if (!why.isEmpty())
            Report(why);
    }
}
