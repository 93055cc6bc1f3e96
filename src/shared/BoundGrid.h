#pragma once
// A grid bound to the rows of one query on a data file: the list windows
// whose grids edit their table in place (zones, price levels, priorities)
// and the search window's result list.
//
//   BoundGrid bound(grid);
//   bound.SetSource(104, "Select * from ZoneName order by Name", "SerialNumber", 115);
//   bound.Refresh();                       // reads the rows into the grid
//   bound.Field(bound.CurrentRow(), "Name");
//   bound.SetField(row, "Name", Value("North"));
//   int row = bound.AddRow({{"ListOrder", Value::Integer(5)}});
//
// The grid shows a heading row of the query's field names and one row per
// record, one column per field in query order. The query is read whole and
// closed at once (no statement stays open). Yes/No fields are check cells;
// other fields show as text: money "$#,0.00;($#,0.00)" and date/time in the
// general date form unless the window gives a column its own form.
//
// A cell the user (or the program, through Grid::SetTextMatrix) changes is
// written back at once to its record, found by the table's primary key:
// the text is read by the field's declared type, and a text that does not
// fit (too long, not a number, amount or time) is refused with a message
// naming the column (its heading) and its limit. A text the user typed then
// stays in the cell's open editor for correction (left again unchanged, it
// gives way to the stored value without a second message); one the program
// wrote gives way to the stored value. With a change counter table set, every written row
// also takes a fresh change number from it (shown in its ChangeNumber
// column when the query has one), and an added row its key (a new serial
// number) as well, inside the row's own write. Database errors (a busy or missing data
// file) are reported with a message; the grid keeps showing what is stored.
//
// A typed text that could not be stored stays in its cell's open editor,
// marked as not stored, until it is stored or given up (Esc): a close of the
// window, however it comes, tries to store it once more and, when it still
// cannot, asks "Edits Not Saved" (No the default) before it drops it. While
// another window's step waits no question may be asked: the window stays.
//
// Writes need the query to read one table (see Recordset) with the key
// field among its columns.
#include "platform/DataError.h"
#include "platform/Value.h"
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class Grid;

class BoundGrid : public QObject {
    Q_OBJECT
  public:
    using Fields = std::vector<std::pair<QString, Value>>;

    explicit BoundGrid(Grid *grid, QObject *parent = nullptr);

    // The data file (its database number of the DAO path), the query and
    // its bound values, the key field, and the counter table whose change
    // number every written row takes (0: none). Reads nothing yet.
    void SetSource(int16_t DatabaseNumber, const QString &RecordSource,
                   const QString &KeyField = QStringLiteral("SerialNumber"),
                   int16_t ChangeTable = 0, const std::vector<Value> &Params = {});
    // Runs the query again and shows its rows; the grid's shape, headings
    // and formats are set anew. False (after a message, unless Tell is
    // false: the window says so itself) when the data file cannot be read:
    // the grid keeps what it showed.
    bool Refresh(bool Tell = true);
    // Why the last Refresh could not read its rows; empty after one that
    // could.
    const std::optional<DataError> &ReadFailure() const { return m_readFailure; }

    Grid *Control() const { return m_grid; }
    // The grid row of the current record; -1 when no data row is current.
    int CurrentRow() const;
    // Data rows of the grid (the heading row not counted).
    int RecordCount() const;
    // The grid column of a field (case ignored); -1 when the query lacks it.
    int FieldCol(const QString &field) const;
    // The stored value of a field of the record on a grid row (Null when
    // the row or field does not exist).
    Value Field(int row, const QString &field) const;
    // The first grid row whose key equals Key; -1 when none.
    int RowOfKey(const Value &key) const;

    // Writes a value to a field of the record on a grid row (with a fresh
    // change number when a counter table is set) and shows it. False after
    // a message when the value does not fit or the write fails.
    bool SetField(int row, const QString &field, const Value &value);
    // One field of the record on a grid row and the value it is to hold.
    struct FieldWrite {
        int Row;
        QString Field;
        Value NewValue;
    };
    // Writes several fields, of one record or several, in ONE write (each
    // record written taking a fresh change number, in the order given, when
    // a counter table is set) and shows them: stored whole or not at all.
    // False, writing nothing, when a row or field is not in the grid. A
    // failed write raises its DataError (rolled back, a held file named;
    // 3021 when a record is no longer in the table) for the caller to tell,
    // the grid showing what is stored.
    bool WriteFields(const std::vector<FieldWrite> &Writes);
    // Adds a record with the given fields (other fields take their
    // defaults; with a counter table set the key and ChangeNumber are new
    // numbers from it, otherwise the key is among the fields) and appends
    // it to the grid. Its grid row, or -1
    // after a message when the write fails.
    int AddRow(const Fields &fields);

    // A column's own display form (for example "$0.00" amounts).
    void SetColumnFormat(const QString &field, std::function<QString(const Value &)> format);
    // A column's own reading of a typed text, in place of its field type's:
    // the value, or nothing to refuse the text with "The <heading> column
    // takes <Takes>." An empty cell still stores Null.
    using Reader = std::function<std::optional<Value>(const QString &)>;
    void SetColumnReader(const QString &field, Reader read, const QString &takes);

    // The message text for a data error: a busy data file, a missing one,
    // or the error's number and description.
    static QString DataErrorText(const DataError &e);
    // Shows What, a blank line and DataErrorText(e) (exclamation, OK).
    static void ReportDataError(const QString &What, const DataError &e);
    // Asks, after Why when given, "Close the window anyway and lose <Lose>?"
    // ("Edits Not Saved", No the default); true for Yes. Raises the lock
    // error of the file waited for while another window's step waits.
    static bool CloseAnyway(const QString &Why, const QString &Lose);

  signals:
    // A record was written through a cell (after the write).
    void RecordWritten(int row, const QString &field);

  private:
    struct Column {
        QString name;
        QString declType;
        int kind = 0; // StoredValue::Kind
        int size = 0;
        std::function<QString(const Value &)> format;
        Reader read;
        QString takes;
    };
    void CellChanged(int row, int col);
    void ValidateEdit(int row, int col, QString *text, bool *cancel);
    void ShowCell(int row, int col);
    QString Heading(int col) const;
    // WriteFields' write; Gone says whether it failed for a record no
    // longer in the table.
    bool Store(const std::vector<FieldWrite> &Writes, bool &Gone);
    int RecordIndex(int row) const;
    bool ReadText(int col, const QString &text, Value &out, QString &why) const;
    void Report(const QString &text) const;
    // Reports Text, or, while the grid stores an edit for a close, keeps it
    // for the close's question.
    void Tell(const QString &text);
    void EditKeptAtClose(int row, int col, bool *close);

    Grid *m_grid;
    int16_t m_database = 0;
    QString m_sql;
    std::vector<Value> m_params;
    QString m_key;
    int16_t m_changeTable = 0;
    QString m_table;
    std::vector<Column> m_columns;
    std::vector<std::vector<Value>> m_records; // a grid row's RowData indexes it
    std::optional<DataError> m_readFailure;
    std::vector<std::pair<QString, std::function<QString(const Value &)>>> m_formats;
    std::vector<std::tuple<QString, Reader, QString>> m_readers;
    int m_quiet = 0; // the helper's own cell writes
    // The typed text last refused in the open editor, and its cell.
    struct Refusal {
        int row = -1, col = -1;
        QString text;
        bool operator==(const Refusal &) const = default;
    } m_refused;
    QString m_notStored; // why the edit stored for a close was not
};
