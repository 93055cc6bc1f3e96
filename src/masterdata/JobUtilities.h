#pragma once
// What every window that lists jobs in a grid shares: combo lists that show
// a column's driver or priority serials as names or codes, and the stop
// summary of each job (legs, where it is picked up, where it goes, and the
// address of every stop).
//
// A job list says which jobs it shows with a JobSelection: a query that
// selects job serial numbers, with its bound values. It goes unchanged into
// an IN condition, so a job it selects twice is summarised once.
#include "platform/Value.h"
#include <QString>
#include <cstdint>
#include <vector>

class Grid;

namespace JobUtilities {

struct JobSelection {
    QString Sql;
    std::vector<Value> Params;
};

// The column's combo list, so its serials show as texts: drivers that are
// active and available (serial 0 up, in order of their names) by name or by
// code; every priority, in ListOrder, by name or by code.
void SetDriverNameComboList(Grid *grid, int col);
void SetDriverCodeComboList(Grid *grid, int col);
void SetPriorityNameComboList(Grid *grid, int col);
void SetPriorityCodeComboList(Grid *grid, int col);

// One stop of a job, in stop order: its destination version (never 0: a
// removed stop takes no part) and the destination's name and address
// block (both empty when the destination row is missing).
struct SummaryStop {
    int32_t DestinationID = 0;
    QString FullName;
    QString Block;
};

struct StopSummary {
    QString Legs;       // "?" one stop, "" two, "RT", " 3", " 4 RT", ...
    QString PickupFrom; // the first stop's name
    QString DeliverTo;  // the last stop's, the middle one's of a round trip, or "Multiple Stops"
    QString StopList;   // the address blocks, a blank line between stops
};

// The summary of a job with at least one stop. A round trip is recognised
// by the same destination version at the first and the last stop.
StopSummary SummarizeStops(const std::vector<SummaryStop> &stops);

// Reads the stops of every selected job in one query and writes each job's
// summary into the grid row whose JobCol holds its number: the stop list,
// the legs, the pick-up and the delivery columns. A job without stops, or
// without a row in the grid, is left alone.
void RefreshGridJobStopDetails(Grid *grid, int JobCol, int StopListCol, int LegsCol, int PickupCol,
                               int DeliverCol, const JobSelection &Selection);

} // namespace JobUtilities
