#pragma once
// The driver report: for every selected driver one document with the done
// jobs he worked on (a line item of the job names him) delivered in the
// period, the minutes from dispatch to delivery, his pay per job (and, as
// chosen, the client's charge, his pay line by line and the stops) and the
// totals. Each driver's jobs, his line items on them and their stops are
// read with one query each over the selection, every value bound.
//
// Reading and laying out need no screen: tests lay a report out in a
// PrintDocument of their own and read its pages.
#include "accounting/DriverFilter.h"
#include "accounting/ReportPeriod.h"
#include "masterdata/JobUtilities.h"
#include "platform/Currency.h"
#include "platform/Value.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class PrintDocument;
class SqliteDb;

namespace DriverReport {

struct Options {
    bool IncludeDestinations = false;
    bool IncludeClientCharges = false;
    bool LineItemDetails = false;
};

struct DriverRow {
    int32_t SerialNumber = 0;
    QString DriverName, Addr1, Addr2, City, State, Zip;
};

struct ReportJob {
    int32_t SerialNumber = 0;
    Value DateTimeDispatched, DateTimeDropped;
    Currency TotalAmt;
};

// One driver's jobs in delivery order, his own line items on them and
// their stops, by job number.
struct DriverJobs {
    std::vector<ReportJob> Jobs;
    QHash<int32_t, std::vector<JobUtilities::PrintLineItem>> LineItems;
    QHash<int32_t, std::vector<JobUtilities::PrintStop>> Stops;
};

std::vector<DriverRow> ReadDrivers(SqliteDb &Db, const DriverFilter::Condition &Filter);
DriverJobs ReadDriverJobs(SqliteDb &Db, int32_t Driver, const ReportPeriod::Period &Period);

// Whole minutes from dispatch to delivery, counted as minute boundaries
// passed (seconds ignored); empty without either time or when the delivery
// lies before the dispatch.
QString MinutesText(const Value &Dispatched, const Value &Dropped);

struct Totals {
    int JobRows = 0;
    Currency JobAmounts, DriverAmounts;
};

// Lays one driver's document out in Doc (started and ended here).
Totals LayOutDriverReport(PrintDocument &Doc, const DriverRow &Driver, const DriverJobs &Jobs,
                          const ReportPeriod::Period &Period, const Options &Opts,
                          const QStringList &Letterhead);

// The whole run with its wait window: one document per driver with jobs,
// shown (Preview) or printed; then the closing message, or the
// LastDriverReport stamp when at least one document was made. A read
// failure is reported and ends the run.
void Run(const DriverFilter::Condition &Filter, const ReportPeriod::Period &Period,
         const Options &Opts, bool Preview);

} // namespace DriverReport
