/*
 * Fills the drop-down lists of grid columns, and condenses the stops of selected jobs into one
 * summary per job for a grid. The summaries can be read through a SqliteDb and written to the grid
 * as a separate step, or read and written in one call through a Recordset. Both ways share
 * StopsSql, Summaries and WriteStopSummaries, so a changed rule applies to both. The rows pass
 * between them by column position and must arrive sorted by job.
 */
#include "masterdata/JobUtilities.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/SqliteDb.h"
#include "masterdata/FieldUtilities.h"
#include "platform/Grid.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SharedField.h"
#include "shared/sWebBrowserCode.h"
#include <QHash>

namespace JobUtilities {

namespace {
// Shared by the name and the code list, so both offer the same drivers in the same order, by name
// even where codes are shown.
const QString ActiveDrivers = QStringLiteral("where (Active and Available and SerialNumber > -1) "
                                             "order by DriverName ");

void SetComboList(Grid *grid, int col, const QString &sql) {
    grid->SetColComboList(col, SHARED_FieldUtilities::BuildComboList(sql));
}

// Ends the line of one address block and leaves an empty line before the next.
const QString StopBreak = QStringLiteral("\r\n\r\n");
} // namespace

void SetDriverNameComboList(Grid *grid, int col) {
    SetComboList(grid, col,
                 "Select SerialNumber as ID, DriverName as Txt from Driver " + ActiveDrivers);
}

void SetDriverCodeComboList(Grid *grid, int col) {
    SetComboList(grid, col,
                 "Select SerialNumber as ID, DriverCode as Txt from Driver " + ActiveDrivers);
}

void SetPriorityNameComboList(Grid *grid, int col) {
    // There is no test for active here, so inactive priorities are listed too.
    SetComboList(grid, col,
                 "Select SerialNumber as ID, Name as Txt from Priority order by ListOrder");
}

void SetPriorityCodeComboList(Grid *grid, int col) {
    SetComboList(grid, col,
                 "Select SerialNumber as ID, Code as Txt from Priority order by ListOrder");
}

// Stops must be in travel order, since the first is the pickup and the last decides the round
// trip. Destinations 5, 8, 5 give "RT", delivered to 8. Destinations 5, 8, 9, 5 give " 3 RT" under
// JobGrid and " 3" under another rule, with "Multiple Stops".
StopSummary SummarizeStops(const std::vector<SummaryStop> &stops, SummaryRule rule) {
    StopSummary s;
    const size_t n = stops.size();
    if (n == 0)
        return s;
    const SummaryStop &first = stops.front();
    const SummaryStop &last = stops.back();
    s.PickupFrom = first.FullName;
    for (const SummaryStop &stop : stops)
        s.StopList += (&stop == &first ? QString() : StopBreak) + stop.Block;
    // Also true for a single stop, which is why n == 1 is tested first.
    const bool roundTrip = first.DestinationID == last.DestinationID;
    if (n == 1) {
        s.Legs = QStringLiteral("?");
        s.DeliverTo = last.FullName;
    } else if (n == 2) {
        // A plain pickup and delivery leaves Legs as StopSummary sets it up.
        s.DeliverTo = last.FullName;
    } else if (n == 3 && roundTrip) {
        // The last stop is the pickup again, so the middle one is the real delivery.
        s.Legs = QStringLiteral("RT");
        s.DeliverTo = stops[1].FullName;
    } else {
        // The leading blank is where a positive number's sign would go.
        s.Legs = QLatin1Char(' ') + QString::number(n - 1) +
                 (roundTrip && rule == SummaryRule::JobGrid ? QStringLiteral(" RT") : QString());
        s.DeliverTo = QStringLiteral("Multiple Stops");
    }
    return s;
}

namespace {
// The stops of the selected jobs, job by job, each job's in stop order:
// JobNumber, DestinationID, FullName, Addr1, Addr2, City, State, Zip.
QString StopsSql(const JobSelection &Selection, SummaryRule rule) {
    // The LEFT JOIN keeps a stop whose destination row is missing, with null name and address.
    // JobGrid also accepts negative destination numbers, the other rule only positive ones; both
    // drop nulls. Summaries depends on the sort by job and takes the columns by position.
    return QStringLiteral("Select J.JobNumber, J.DestinationID, D.FullName, D.Addr1, D.Addr2, "
                          "D.City, D.State, D.Zip from JobStop J LEFT JOIN Destination D ON "
                          "J.DestinationID = D.IDSequence WHERE J.JobNumber IN (") +
           Selection.Sql +
           (rule == SummaryRule::JobGrid ? QStringLiteral(") AND (J.DestinationID <> 0)")
                                         : QStringLiteral(") AND (J.DestinationID > 0)")) +
           QStringLiteral(" order by J.JobNumber, J.SortOrder, J.SerialNumber");
}

// Groups the rows of StopsSql by job and summarises each group.
JobStopSummaries Summaries(const std::vector<std::vector<Value>> &rows, SummaryRule rule) {
    // Rows for jobs 7, 7, 9 are written out as two stops for 7 when 9 appears, then one stop for 9
    // at the end. Unsorted rows would give the same job several summaries.
    JobStopSummaries out;
    std::vector<SummaryStop> stops;
    int32_t job = 0;
    auto writeOut = [&] {
        // Skips the first change of job, when nothing has been collected yet.
        if (!stops.empty())
            out.push_back({job, SummarizeStops(stops, rule)});
        stops.clear();
    };
    for (const std::vector<Value> &row : rows) {
        if (row[0].IsNull())
            continue;
        if (row[0].ToLong() != job) {
            writeOut();
            job = row[0].ToLong();
        }
        SummaryStop stop;
        stop.DestinationID = row[1].ToLong();
        stop.FullName = sWebBrowserCode::NullToEmpty(row[2]);
        // FormatAddressBlock is given fields, so the plain values are wrapped in MemoryField.
        stop.Block = SHARED_FieldUtilities::FormatAddressBlock(
            MemoryField(row[2]), MemoryField(row[3]), MemoryField(row[4]), MemoryField(row[5]),
            MemoryField(row[6]), MemoryField(row[7]));
        stops.push_back(std::move(stop));
    }
    // No change of job follows the last group, so it has to be written here.
    writeOut();
    return out;
}
} // namespace

JobStopSummaries ReadStopSummaries(SqliteDb &db, const JobSelection &Selection, SummaryRule rule) {
    return Summaries(db.Query(StopsSql(Selection, rule), Selection.Params).rows, rule);
}

void WriteStopSummaries(Grid *grid, int JobCol, int StopListCol, int LegsCol, int PickupCol,
                        int DeliverCol, const JobStopSummaries &summaries) {
    // The grid's rows by job number, so the grid's order does not matter.
    QHash<QString, int> rowOfJob;
    // Starts below the fixed rows, which hold no jobs.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        const QString key = grid->TextMatrix(r, JobCol).toCaseFolded();
        // If a job number appears twice in the grid, only its first row is filled.
        if (!rowOfJob.contains(key))
            rowOfJob.insert(key, r);
    }
    for (const JobStopSummary &job : summaries) {
        // Found by the number's plain decimal text. A job that has no row in the grid is skipped,
        // and a grid row without a summary keeps its old cells.
        const auto found = rowOfJob.constFind(QString::number(job.JobNumber));
        if (found == rowOfJob.constEnd())
            continue;
        const StopSummary &s = job.Summary;
        grid->SetTextMatrix(*found, StopListCol, s.StopList);
        grid->SetTextMatrix(*found, LegsCol, s.Legs);
        grid->SetTextMatrix(*found, PickupCol, s.PickupFrom);
        grid->SetTextMatrix(*found, DeliverCol, s.DeliverTo);
    }
}

void RefreshGridJobStopDetails(Grid *grid, int JobCol, int StopListCol, int LegsCol, int PickupCol,
                               int DeliverCol, const JobSelection &Selection, SummaryRule rule) {
    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(rs, StopsSql(Selection, rule), Selection.Params, false, false,
                                      true, true);
    // Same order as the select list of StopsSql, because Summaries reads row[0] to row[7].
    static const char *const columns[] = {"JobNumber", "DestinationID", "FullName", "Addr1",
                                          "Addr2",     "City",          "State",    "Zip"};
    std::vector<std::vector<Value>> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<Value> row;
        for (const char *c : columns)
            row.push_back(rs.Field(QString::fromLatin1(c)));
        rows.push_back(std::move(row));
    }
    // All rows are in memory by now, so the recordset is closed before the grid is touched.
    rs.Close();
    WriteStopSummaries(grid, JobCol, StopListCol, LegsCol, PickupCol, DeliverCol,
                       Summaries(rows, rule));
}

} // namespace JobUtilities
