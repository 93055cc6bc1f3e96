#pragma once
// The rows of one of the job editor's grids without a screen: columns found
// by key, every cell held as the text the grid shows (check cells as "1" or
// "0"), cell colours, hidden rows and columns. Row 0 is the heading row;
// data rows are 1 and up, as in the grid.
//
// Every write that changes a cell's text reports the cell through
// CellChanged, at once and nested, as the grid's changed-cell event does; a
// write of the same text reports nothing, and neither do colours. Layout
// changes (rows added, removed, moved or hidden, colours, columns) are
// reported through Reshaped so a bound grid can follow.
#include "platform/Currency.h"
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class JobGridRows {
  public:
    struct Column {
        QString key;
        QString header;
        bool hidden = false;
        bool check = false;  // a tick box column: "1" ticked, "0" not
        QString comboList;   // "#id;text |..." or "a|b"
        Qt::Alignment align; // none: the grid's own
    };

    // ---- columns ----------------------------------------------------------
    void Reset(); // no columns, no data rows
    int AddColumn(const QString &key, const QString &header = QString());
    int Cols() const { return int(m_cols.size()); }
    int ColIndex(const QString &key) const; // -1 when no column has the key (case ignored)
    const Column &ColumnAt(int col) const { return m_cols.at(size_t(col)); }
    void SetColHidden(int col, bool hidden);
    void SetColHeader(int col, const QString &header);
    void SetColCheck(int col, bool check);
    void SetColComboList(int col, const QString &list);
    void SetColAlign(int col, Qt::Alignment align);
    // Moves a column to a position (the others shift).
    void MoveColumn(int from, int to);

    // ---- rows -------------------------------------------------------------
    int Rows() const { return int(m_rows.size()) + 1; } // the heading row included
    int DataRows() const { return int(m_rows.size()); }
    int AddRow(); // an empty row at the end; its index
    void RemoveRow(int row);
    // Moves a row to a position; the rows between shift by one.
    void MoveRow(int from, int to);
    void ClearRows();
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);

    // ---- cells ------------------------------------------------------------
    QString Text(int row, int col) const;
    QString Text(int row, const QString &key) const { return Text(row, ColIndex(key)); }
    void SetText(int row, int col, const QString &text);
    void SetText(int row, const QString &key, const QString &text) {
        SetText(row, ColIndex(key), text);
    }
    // The number a cell holds, read as the forms' Val: the leading number
    // of the trimmed text, 0 when there is none.
    double Number(int row, int col) const;
    double Number(int row, const QString &key) const { return Number(row, ColIndex(key)); }
    bool Ticked(int row, int col) const { return Number(row, col) != 0; }
    bool Ticked(int row, const QString &key) const { return Ticked(row, ColIndex(key)); }
    void SetTicked(int row, int col, bool ticked) { SetText(row, col, ticked ? "1" : "0"); }
    void SetTicked(int row, const QString &key, bool ticked) {
        SetTicked(row, ColIndex(key), ticked);
    }

    // Invalid colours mean the grid's own.
    QColor ForeColor(int row, int col) const;
    QColor BackColor(int row, int col) const;
    void SetForeColor(int row, int col, const QColor &c);
    void SetBackColor(int row, int col, const QColor &c);
    void SetRowBackColor(int row, const QColor &c);

    // ---- observers ----------------------------------------------------------
    // The model's reaction to a changed cell.
    std::function<void(int row, int col)> CellChanged;
    // A bound grid: a cell's text changed (before the reaction runs), and
    // anything else changed.
    std::function<void(int row, int col)> CellShown;
    std::function<void()> Reshaped;

    // Val of a text.
    static double Val(const QString &text);
    // The amount a money, rate or quantity text shows (ParseMoney): a text
    // with "%", or any text when Percent is set, gives its hundredth; text
    // that is no amount gives 0.
    static Currency Money(const QString &text, bool Percent = false);

  private:
    struct Cell {
        QString text;
        QColor fore;
        QColor back;
    };
    struct RowData {
        std::vector<Cell> cells;
        bool hidden = false;
    };
    bool ValidCell(int row, int col) const;
    void NotifyShape() const {
        if (Reshaped)
            Reshaped();
    }
    std::vector<Column> m_cols;
    std::vector<RowData> m_rows;
};
