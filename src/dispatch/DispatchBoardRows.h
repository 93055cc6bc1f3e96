#pragma once
// The rows of the dispatch board without its window: the job rows as the
// load and the background refresh read them, how one is written into the
// board's grid, how a refresh's rows are applied (added, rewritten,
// removed), the Minutes column, and finding a row by its job number through
// an index kept beside the grid.
#include "dispatch/DispatchTimeLeft.h"
#include "masterdata/JobUtilities.h"
#include "platform/Value.h"
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Grid;
class SqliteDb;
struct SqliteResult;

namespace DispatchBoardRows {

// The board's columns (DispatchGridColumn).
enum Column {
    ColJob = 0,
    ColStatNum,  // hidden: the status number, the Status column's sort key
    ColStatus,   // the status number shown through the status list
    ColPriNum,   // hidden: the Priority column's sort key
    ColPriority, // the priority serial shown as its code
    ColMinutes,  // key "TimeLeft"
    ColReleased,
    ColCourier, // the driver serial shown as the driver's code
    ColLegs,
    ColSI,
    ColPickup,
    ColStops, // hidden: the stop list of the info label
    ColDeliver,
    ColNotUsed,     // hidden
    ColSpecialInst, // hidden
    ColChgNum,      // hidden
    // Hidden: the release as a day count (0 none), by which the Released
    // column sorts and the Minutes rule counts.
    ColReleasedDay,
    ColumnCount
};

extern const QString StatusList;

// The program's shared connection to the linked tables, opened when it is
// not open yet (the job lists read through it).
std::shared_ptr<SqliteDb> SharedLinkedConnection();

// One Job row as the board reads it; Null fields are 0 or the empty text
// (a Null UnDone is 0, a done job).
struct BoardJob {
    int32_t SerialNumber = 0;
    int16_t Status = 0;
    int32_t PriorityNumber = 0;
    double ReleaseDateTime = 0;
    int32_t CourierNumber = 0;
    bool IsSpecialInstructions = false;
    QString SpecialInst;
    int32_t ChangeNumber = 0;
};

// The columns both reads select, in the order BoardJobs expects them.
extern const QString JobColumns;
std::vector<BoardJob> BoardJobs(const SqliteResult &rows);

// The selection of every job not done, for the load and its stop summary.
JobUtilities::JobSelection JobsNotDone();
// The selection of the jobs written after a change number.
JobUtilities::JobSelection JobsChangedAfter(int32_t changeNumber);

// What a refresh did: rows fetched, rows written or removed.
struct ApplyCounts {
    int Fetched = 0;
    int Written = 0;
};

// The board's grid with its rows indexed by job number.
class Board {
  public:
    explicit Board(Grid *grid) : m_grid(grid) {}
    Grid *grid() const { return m_grid; }

    // Shapes an empty grid: the headings, keys, lists, hidden columns.
    void SetUpColumns();
    // Replaces every row by the jobs given, in their order.
    void Fill(const std::vector<BoardJob> &jobs);
    // Applies a refresh: a job not on the board and not done is appended, a
    // job on the board is rewritten (its Minutes cell left to the rule), a
    // job now done is removed.
    ApplyCounts Apply(const std::vector<BoardJob> &jobs);
    // The grid row of a job; -1 when it is not on the board.
    int FindRow(int32_t jobNumber) const;
    // Rebuilds the index after rows moved (a sort).
    void Reindex();
    // Writes a job's values into its row; "?" where the stop summary goes.
    void WriteRow(int row, const BoardJob &job);
    // The Minutes column for every row at the moment now; returns the
    // highest change number on the board.
    int32_t CalcTimeLeft(const DispatchTimeLeft::PriorityTable &priorities, double now);

    // Reads the Priority table for the rule on a connection; none when the
    // table has no row at all (the Minutes pass then does nothing).
    static std::optional<DispatchTimeLeft::PriorityTable> ReadPriorities(SqliteDb &db);

  private:
    Grid *m_grid;
    QHash<int32_t, int> m_rowOfJob;
};

} // namespace DispatchBoardRows
