#include "masterdata/JobUtilities.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "masterdata/FieldUtilities.h"
#include "platform/Grid.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/sWebBrowserCode.h"
#include <QHash>

namespace JobUtilities {

namespace {
const QString ActiveDrivers = QStringLiteral("where (Active and Available and SerialNumber > -1) "
                                             "order by DriverName ");

void SetComboList(Grid *grid, int col, const QString &sql) {
    grid->SetColComboList(col, SHARED_FieldUtilities::BuildComboList(sql));
}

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
    SetComboList(grid, col,
                 "Select SerialNumber as ID, Name as Txt from Priority order by ListOrder");
}

void SetPriorityCodeComboList(Grid *grid, int col) {
    SetComboList(grid, col,
                 "Select SerialNumber as ID, Code as Txt from Priority order by ListOrder");
}

StopSummary SummarizeStops(const std::vector<SummaryStop> &stops) {
    StopSummary s;
    const size_t n = stops.size();
    if (n == 0)
        return s;
    const SummaryStop &first = stops.front();
    const SummaryStop &last = stops.back();
    s.PickupFrom = first.FullName;
    for (const SummaryStop &stop : stops)
        s.StopList += (&stop == &first ? QString() : StopBreak) + stop.Block;
    const bool roundTrip = first.DestinationID == last.DestinationID;
    if (n == 1) {
        s.Legs = QStringLiteral("?");
        s.DeliverTo = last.FullName;
    } else if (n == 2) {
        s.DeliverTo = last.FullName;
    } else if (n == 3 && roundTrip) {
        s.Legs = QStringLiteral("RT");
        s.DeliverTo = stops[1].FullName;
    } else {
        // The leading blank is where a positive number's sign would go.
        s.Legs = QLatin1Char(' ') + QString::number(n - 1) +
                 (roundTrip ? QStringLiteral(" RT") : QString());
        s.DeliverTo = QStringLiteral("Multiple Stops");
    }
    return s;
}

void RefreshGridJobStopDetails(Grid *grid, int JobCol, int StopListCol, int LegsCol, int PickupCol,
                               int DeliverCol, const JobSelection &Selection) {
    // The grid's rows by job number, so the grid's order does not matter.
    QHash<QString, int> rowOfJob;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        const QString key = grid->TextMatrix(r, JobCol).toCaseFolded();
        if (!rowOfJob.contains(key))
            rowOfJob.insert(key, r);
    }

    Recordset rs;
    MSAccessLayerShared::OpenLinkedRS(
        rs,
        "Select J.JobNumber, J.DestinationID, D.FullName, D.Addr1, D.Addr2, D.City, D.State, "
        "D.Zip from JobStop J LEFT JOIN Destination D ON J.DestinationID = D.IDSequence "
        " WHERE J.JobNumber IN (" +
            Selection.Sql +
            ") AND (J.DestinationID <> 0) order by J.JobNumber, J.SortOrder, J.SerialNumber ",
        Selection.Params, false, false, true, true);

    std::vector<SummaryStop> stops;
    QString job;
    auto writeOut = [&] {
        if (stops.empty())
            return;
        const auto found = rowOfJob.constFind(job.toCaseFolded());
        if (found == rowOfJob.constEnd())
            return;
        const StopSummary s = SummarizeStops(stops);
        grid->SetTextMatrix(*found, StopListCol, s.StopList);
        grid->SetTextMatrix(*found, LegsCol, s.Legs);
        grid->SetTextMatrix(*found, PickupCol, s.PickupFrom);
        grid->SetTextMatrix(*found, DeliverCol, s.DeliverTo);
    };
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString number = sWebBrowserCode::NullToEmpty(rs.Field("JobNumber"));
        if (number != job) {
            writeOut();
            stops.clear();
            job = number;
        }
        SummaryStop stop;
        stop.DestinationID = rs.Field("DestinationID").ToLong();
        stop.FullName = sWebBrowserCode::NullToEmpty(rs.Field("FullName"));
        stop.Block = FieldUtilities::FormatDestinationAddress(rs);
        stops.push_back(stop);
    }
    writeOut();
    rs.Close();
}

} // namespace JobUtilities
