#pragma once
// What every window that lists jobs in a grid shares: combo lists that show
// a column's driver or priority serials as names or codes, and the stop
// summary of each job (legs, where it is picked up, where it goes, and the
// address of every stop).
//
// A job list says which jobs it shows with a JobSelection: a query that
// selects job serial numbers, with its bound values. It goes unchanged into
// an IN condition, so a job it selects twice is summarised once.
#include "platform/Currency.h"
#include "platform/Value.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Grid;
class Recordset;
class SqliteDb;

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

// The job grids (the dispatch board, the lookups) count every stop whose
// destination is not 0 and mark a round trip of four or more stops " RT";
// the scheduled jobs list counts only destinations above 0 and shows such
// a trip by its legs alone.
enum class SummaryRule { JobGrid, ScheduledJobs };

// The summary of a job with at least one stop. A round trip is recognised
// by the same destination version at the first and the last stop.
StopSummary SummarizeStops(const std::vector<SummaryStop> &stops,
                           SummaryRule rule = SummaryRule::JobGrid);

// One job's summary, as read for a grid.
struct JobStopSummary {
    int32_t JobNumber = 0;
    StopSummary Summary;
};
using JobStopSummaries = std::vector<JobStopSummary>;

// The summaries of the selected jobs that have stops, read in one query on
// the given connection (a background read's own, inside its transaction).
JobStopSummaries ReadStopSummaries(SqliteDb &db, const JobSelection &Selection,
                                   SummaryRule rule = SummaryRule::JobGrid);
// Writes each summary into the grid row whose JobCol holds its job number:
// the stop list, the legs, the pick-up and the delivery columns. A job
// without a row in the grid is passed over.
void WriteStopSummaries(Grid *grid, int JobCol, int StopListCol, int LegsCol, int PickupCol,
                        int DeliverCol, const JobStopSummaries &summaries);
// Both on the program's shared connection. A job without stops is left alone.
void RefreshGridJobStopDetails(Grid *grid, int JobCol, int StopListCol, int LegsCol, int PickupCol,
                               int DeliverCol, const JobSelection &Selection,
                               SummaryRule rule = SummaryRule::JobGrid);

// --- what printed documents show of a job ----------------------------------
// One job's stop rows (in stop order, its destination joined) and line-item
// rows (in SortOrder), as the invoice and the driver report read them. Null
// numbers read as 0, Null texts as empty, a Null Yes/No as No.
struct PrintStop {
    int32_t DestinationID = 0; // 0: a stop removed in the job editor
    QString ContactPerson, FullName, Addr1, Addr2, City, State, Zip;
    double DateTimeArrived = 0;
};
struct PrintLineItem {
    Currency Amount;
    int16_t PricingMethod = 0; // 0 removed or unused, 1 service fee, ... 5 driver split
    QString Description, Name;
    bool IsTaxable = false;
    Currency DriverAmt;
    bool IsManualDriverAmt = false;
};
// The rows of the current record of a recordset with the stop or line-item
// columns above (missing columns read as empty).
PrintStop ReadPrintStop(const Recordset &rs);
PrintLineItem ReadPrintLineItem(const Recordset &rs);

// "Name - Addr1[ - Addr2][ - City, State  Zip]": the name and the first
// line always appear with the separator between them.
QString FormatDestinationLine(const PrintStop &stop);

// The stops that were not removed, each one's destination line and trimmed
// contact, the last non-empty contact, and whether the trip returns to the
// first destination version (never for a single stop). Lists count from 0.
struct StopAddresses {
    int StopCount = 0;
    QStringList Addresses;
    QStringList Contacts;
    bool IsRoundTrip = false;
    QString LastContact;
};
StopAddresses LoadStopAddresses(const std::vector<PrintStop> &stops);

// The listed charges and credits of a job: every line with a pricing method
// and a non-zero amount is listed as "Description: $1.00" ("?" for an empty
// description, a negative amount in parentheses). The sign decides between
// charges and credits; the line's credit flag is not read.
struct LineItemSummary {
    int ServiceFeeLineCount = 0;
    int LineCount = 0;
    QStringList Lines;
    Currency Charges, Credits, TaxableAmount, ServiceFeeTotal;
};
LineItemSummary SummarizeLineItems(const std::vector<PrintLineItem> &items);

// The driver-pay items of a job: lines with a pricing method and a driver
// amount, named by description, name or "Item".
struct DriverItemSummary {
    int ItemCount = 0;
    QStringList Names;
    std::vector<Currency> Amounts, DriverAmts;
    std::vector<bool> IsManual;
    Currency DriverTotal;
    bool AnyManual = false;
};
DriverItemSummary SummarizeDriverItems(const std::vector<PrintLineItem> &items);

} // namespace JobUtilities
