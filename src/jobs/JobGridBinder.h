#pragma once
// Shows a JobGridRows in a platform grid and carries the user's edits back:
// every change of the rows (cells, colours, hidden rows, columns) is written
// into the grid; a cell the user changes in the grid is written into the
// rows, which runs their changed-cell reaction. The grid's own changed-cell
// events for the binder's writes are not passed on.
#include <QObject>
#include <QString>
#include <functional>

class Grid;
class JobGridRows;

class JobGridBinder : public QObject {
    Q_OBJECT
  public:
    JobGridBinder(JobGridRows &rows, Grid &grid);
    ~JobGridBinder() override;
    // Writes the whole of the rows into the grid.
    void Sync();
    // True while the binder writes into the grid.
    bool Writing() const { return m_writing; }
    // Asked before a text the user typed reaches the rows: true refuses it,
    // and the cell shows the rows' text again.
    std::function<bool(int row, int col, const QString &text)> Refuses;
    // A text the user typed reaches the rows through it, by default at once:
    // the window runs it, with the reactions it sets off, as a step of its
    // own.
    std::function<void(const std::function<void()> &write)> Writes;

  private:
    void GridCellChanged(int row, int col);
    void WriteCell(int row, int col);
    JobGridRows &m_rows;
    Grid &m_grid;
    bool m_writing = false;
    bool m_pending = false; // changes wait for the end of the user's edit
};
