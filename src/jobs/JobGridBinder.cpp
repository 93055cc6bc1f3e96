/*
 * Keeps a grid and a JobGridRows in step in both directions. Changes in the rows arrive through
 * their two hooks and are written to the grid one cell at a time or as a whole by Sync; edits in
 * the grid arrive as its CellChanged signal and go into the rows by SetText. m_writing marks the
 * binder's own writes so that they are not taken for edits, and m_pending holds changes back while
 * a cell is being edited.
 */
#include "jobs/JobGridBinder.h"
#include "jobs/JobGridRows.h"
#include "platform/Grid.h"

JobGridBinder::JobGridBinder(JobGridRows &rows, Grid &grid) : m_rows(rows), m_grid(grid) {
    // While the user types in a cell the grid is left alone: the changes
    // its editor's own reactions make are shown once the edit is over.
    m_rows.Reshaped = [this] {
        if (m_grid.IsEditing())
            m_pending = true;
        else
            Sync();
    };
    m_rows.CellShown = [this](int row, int col) {
        // Once something is pending a single cell is not enough, as the grid may still have the
        // old number of rows or columns; the whole is synced instead.
        if (m_grid.IsEditing() || m_pending) {
            m_pending = true;
            if (!m_grid.IsEditing())
                Sync();
            return;
        }
        // The earlier value is put back rather than false, so a write nested in another one does
        // not lift the outer guard.
        const bool writing = m_writing;
        m_writing = true;
        WriteCell(row, col);
        m_writing = writing;
    };
    connect(&m_grid, &Grid::CellChanged, this, &JobGridBinder::GridCellChanged);
    connect(&m_grid, &Grid::AfterEdit, this, [this] {
        if (m_pending)
            Sync();
    });
    connect(&m_grid, &Grid::RowColChange, this, [this] {
        if (m_pending && !m_grid.IsEditing())
            Sync();
    });
}

// The hooks capture this binder, so they are emptied before it goes. The rows must therefore still
// exist here.
JobGridBinder::~JobGridBinder() {
    m_rows.Reshaped = nullptr;
    m_rows.CellShown = nullptr;
}

void JobGridBinder::WriteCell(int row, int col) {
    const JobGridRows::Column &c = m_rows.ColumnAt(col);
    // The heading row takes only its text; ticks and colours belong to data rows.
    if (row == 0) {
        m_grid.SetTextMatrix(0, col, c.header);
        return;
    }
    if (c.check)
        m_grid.SetCellChecked(row, col, m_rows.Ticked(row, col) ? Grid::Checked : Grid::Unchecked);
    else
        m_grid.SetTextMatrix(row, col, m_rows.Text(row, col));
    m_grid.SetCellForeColor(row, col, m_rows.ForeColor(row, col));
    m_grid.SetCellBackColor(row, col, m_rows.BackColor(row, col));
}

void JobGridBinder::Sync() {
    // Cleared at the start, so that a change held back during the pass can set it again and is not
    // lost.
    m_pending = false;
    const bool writing = m_writing;
    m_writing = true;
    // A caller that had already turned redrawing off finds it still off afterwards.
    const bool redraw = m_grid.Redraw();
    m_grid.SetRedraw(false);
    // The size comes first because the loops below address every row and column.
    if (m_grid.Cols() != m_rows.Cols())
        m_grid.SetCols(m_rows.Cols());
    if (m_grid.Rows() != m_rows.Rows())
        m_grid.SetRows(m_rows.Rows());
    for (int col = 0; col < m_rows.Cols(); ++col) {
        const JobGridRows::Column &c = m_rows.ColumnAt(col);
        m_grid.SetColKey(col, c.key);
        if (m_grid.ColComboList(col) != c.comboList)
            m_grid.SetColComboList(col, c.comboList);
        if (m_grid.ColHidden(col) != c.hidden)
            m_grid.SetColHidden(col, c.hidden);
        if (c.align != Qt::Alignment())
            m_grid.SetColAlignment(col, c.align);
    }
    for (int row = 0; row < m_rows.Rows(); ++row) {
        if (row > 0 && m_grid.RowHidden(row) != m_rows.RowHidden(row))
            m_grid.SetRowHidden(row, m_rows.RowHidden(row));
        for (int col = 0; col < m_rows.Cols(); ++col)
            WriteCell(row, col);
    }
    m_grid.SetRedraw(redraw);
    m_writing = writing;
}

void JobGridBinder::GridCellChanged(int row, int col) {
    // Drops the echo of the binder's own writes, the heading row and cells the rows do not have.
    if (m_writing || row < 1 || row >= m_rows.Rows() || col < 0 || col >= m_rows.Cols())
        return;
    const JobGridRows::Column &c = m_rows.ColumnAt(col);
    QString text = c.check ? QString(m_grid.CellChecked(row, col) == Grid::Checked ? "1" : "0")
                           : m_grid.TextMatrix(row, col);
    if (Refuses && Refuses(row, col, text)) {
        const bool writing = m_writing;
        // Guarded, or putting the old text back would come in as another edit.
        m_writing = true;
        WriteCell(row, col);
        m_writing = writing;
        return;
    }
    // The reaction's own writes come back to the grid through CellShown
    // and Reshaped.
    // A copy: a write held while a step of the window waits runs later.
    const auto write = [this, row, col, text] { m_rows.SetText(row, col, text); };
    if (Writes)
        Writes(write);
    else
        write();
}
