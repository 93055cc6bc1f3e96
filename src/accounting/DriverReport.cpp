/*
 * Produces one document per driver from database rows, reading and laying out one driver before
 * turning to the next. Run gets the driver rows first, then for each driver fetches his jobs, line
 * items and stops and passes them to the layout, which draws into the document that run.Begin()
 * returns. Item and stop rows are kept in hashes keyed by job number, and the layout looks them up
 * again job by job. A driver without jobs gives no document, and a DataError while reading or
 * laying out ends the whole run.
 */
#include "accounting/DriverReport.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/ReportFrame.h"
#include "accounting/ReportRun.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/PrintDocument.h"
#include "platform/Seams.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedFormats.h"
#include "shared/sWebBrowserCode.h"
#include <cmath>

namespace DriverReport {

namespace {
using SHARED_StringUtilities::FormatMoney;

// A Null number reads as 0, so the row readers below can convert a cell without testing it first.
int32_t Long(const Value &v) {
    return v.IsNull() ? 0 : v.ToLong();
}
Currency Money(const Value &v) {
    return v.IsNull() ? Currency() : v.ToCurrency();
}
QString Text(const Value &v) {
    return sWebBrowserCode::NullToEmpty(v);
}

// The driver's done jobs delivered in the period, each once however many
// of its line items name him; the period's bounds are bound first, then
// the driver.
const QString DriverJobsCondition =
    QStringLiteral("J.UnDone IS NULL AND ") +
    ReportPeriod::Condition(QStringLiteral("J.DateTimeDropped")) +
    QStringLiteral(
        " AND J.SerialNumber IN (SELECT L.JobNumber FROM JobLineItem L WHERE L.DriverNumber = ?)");

// The amount columns of the job, item and total tables end at the same places, 5.9in and 7.3in:
// 1.25 + 2.25 + 1 + 1.4 here, .2 + 4.3 + 1.4 for items and 4 + 1.9 for totals. A width changed in
// one format has to be balanced in the others. The last .2in column takes the star of a manual
// amount.
const QString JobFormat = QStringLiteral("<1.25in|<2.25in|>1in|>1.4in|>1.4in|>.2in");
const QString ItemFormat = QStringLiteral("<0.2in|<4.3in|>1.4in|>1.4in|>.2in");
// A stop's address wider than its column goes on over another line.
const QString StopFormat = QStringLiteral(".2in|<.6in|<6in");
const QString TotalFormat = QStringLiteral("<4in|>1.9in|>1.4in|>.2in");
} // namespace

// The query selects all columns, so their positions are looked up by name once before the loop.
// The rows keep the query's name order, which becomes the order of the documents.
std::vector<DriverRow> ReadDrivers(SqliteDb &db, const DriverFilter::Condition &filter) {
    const SqliteResult rows = db.Query(DriverFilter::DriverQuery(filter), filter.Params);
    const auto col = [&](const char *n) { return rows.ColumnIndex(QString::fromLatin1(n)); };
    const int serial = col("SerialNumber"), name = col("DriverName"), a1 = col("Addr1"),
              a2 = col("Addr2"), city = col("City"), state = col("State"), zip = col("Zip");
    std::vector<DriverRow> drivers;
    for (const auto &r : rows.rows)
        drivers.push_back({Long(r[serial]), Text(r[name]), Text(r[a1]), Text(r[a2]), Text(r[city]),
                           Text(r[state]), Text(r[zip])});
    return drivers;
}

// Runs up to three queries that share one parameter list, the period's bounds and then the driver
// number. Each statement must keep its placeholders in that order.
DriverJobs ReadDriverJobs(SqliteDb &db, int32_t driver, const ReportPeriod::Period &period) {
    DriverJobs d;
    std::vector<Value> params;
    ReportPeriod::Bind(params, period);
    params.push_back(Value::Long(driver));
    const SqliteResult jobs = db.Query(
        QStringLiteral("SELECT J.SerialNumber, J.DateTimeDispatched, J.DateTimeDropped, "
                       "J.TotalAmt FROM Job J WHERE ") +
            DriverJobsCondition + QStringLiteral(" ORDER BY J.DateTimeDropped, J.SerialNumber"),
        params);
    // The two times stay Values, so that a Null is still told apart from a time when MinutesText
    // gets them.
    for (const auto &r : jobs.rows)
        d.Jobs.push_back({Long(r[0]), r[1], r[2], Money(r[3])});
    // Without jobs there is nothing for items or stops to belong to, so the other two queries are
    // skipped; Run takes the empty list as no document.
    if (d.Jobs.empty())
        return d;

    // Only this driver's own items: another driver's pay on the same job is never read.
    const SqliteResult items = db.Query(
        QStringLiteral("SELECT L.JobNumber, L.Amount, L.PricingMethod, L.Description, L.Name, "
                       "L.IsTaxable, L.DriverAmt, L.IsManualDriverAmt FROM JobLineItem L "
                       "JOIN Job J ON J.SerialNumber = L.JobNumber WHERE J.UnDone IS NULL AND ") +
            ReportPeriod::Condition(QStringLiteral("J.DateTimeDropped")) +
            QStringLiteral(" AND L.DriverNumber = ? ORDER BY L.SortOrder, L.SerialNumber"),
        params);
    // The rows are sorted by SortOrder with the jobs mixed together. Appending each to its own
    // job's list keeps that order within the job, and the list is created on the job's first item.
    for (const auto &r : items.rows) {
        JobUtilities::PrintLineItem li;
        li.Amount = Money(r[1]);
        li.PricingMethod = r[2].IsNull() ? 0 : r[2].ToInteger();
        li.Description = Text(r[3]);
        li.Name = Text(r[4]);
        li.IsTaxable = !r[5].IsNull() && r[5].ToBool();
        li.DriverAmt = Money(r[6]);
        li.IsManualDriverAmt = !r[7].IsNull() && r[7].ToBool();
        d.LineItems[Long(r[0])].push_back(li);
    }

    // The left join keeps a stop whose destination row does not exist; its name and address then
    // read as empty text. The IN subquery returns a stop once even when several items of the job
    // name the driver.
    const SqliteResult stops = db.Query(
        QStringLiteral("SELECT S.JobNumber, S.DestinationID, S.DateTimeArrived, S.ContactPerson, "
                       "D.FullName, D.Addr1, D.Addr2, D.City, D.State, D.Zip "
                       "FROM JobStop S LEFT JOIN Destination D ON S.DestinationID = D.IDSequence "
                       "WHERE S.JobNumber IN (SELECT J.SerialNumber FROM Job J WHERE ") +
            DriverJobsCondition + QStringLiteral(") ORDER BY S.SortOrder, S.SerialNumber"),
        params);
    for (const auto &r : stops.rows) {
        JobUtilities::PrintStop s;
        s.DestinationID = Long(r[1]);
        s.DateTimeArrived = r[2].IsNull() ? 0 : r[2].ToDate();
        s.ContactPerson = Text(r[3]);
        s.FullName = Text(r[4]);
        s.Addr1 = Text(r[5]);
        s.Addr2 = Text(r[6]);
        s.City = Text(r[7]);
        s.State = Text(r[8]);
        s.Zip = Text(r[9]);
        d.Stops[Long(r[0])].push_back(s);
    }
    return d;
}

QString MinutesText(const Value &dispatched, const Value &dropped) {
    if (dispatched.IsNull() || dropped.IsNull())
        return QString();
    const double from = dispatched.ToDate(), to = dropped.ToDate();
    if (from == 0 || to == 0)
        return QString();
    // Whole minutes of each moment, rounded to the second first so that a
    // stored 10:01:00 never reads as 10:00:59.999.
    const auto minuteOf = [](double day) {
        // Dispatched 10:00:59 is second 36059 of the day, minute 600; dropped 10:02:01 is second
        // 36121, minute 602. The result is 2, although only 62 seconds lie between them.
        return static_cast<long long>(std::floor(std::llround(day * 86400.0) / 60.0));
    };
    const long long minutes = minuteOf(to) - minuteOf(from);
    // A drop in an earlier minute than the dispatch leaves the cell blank instead of showing a
    // negative count.
    if (minutes < 0)
        return QString();
    return QString::number(minutes);
}

// Adds up the totals while the job rows are written, so the closing table agrees with the rows
// above it. Font and alignment are settings of the document that stay until changed, so each block
// sets what it needs.
Totals LayOutDriverReport(PrintDocument &doc, const DriverRow &driver, const DriverJobs &data,
                          const ReportPeriod::Period &period, const Options &opts,
                          const QStringList &letterhead) {
    Totals t;
    ReportFrame::Start(doc, QStringLiteral("Driver Report"), QStringLiteral("DRIVER REPORT"),
                       driver.DriverName + QStringLiteral(" Driver Report"), letterhead);
    doc.Paragraph(QString());
    doc.Paragraph(QString());
    const QString block = SHARED_FieldUtilities::FormatAddressBlock(
        MemoryField(Value(driver.DriverName)), MemoryField(Value(driver.Addr1)),
        MemoryField(Value(driver.Addr2)), MemoryField(Value(driver.City)),
        MemoryField(Value(driver.State)), MemoryField(Value(driver.Zip)));
    for (const QString &line : block.split(QStringLiteral("\r\n")))
        doc.Paragraph(line);
    doc.Paragraph(QString());
    doc.Paragraph(QString());

    doc.SetTextAlign(Qt::AlignRight);
    doc.Paragraph(QStringLiteral("This Report includes Completed Jobs delivered between ") +
                  ReportPeriod::DaysText(period) + QLatin1Char('.'));
    doc.Paragraph(QString());
    doc.Font().Bold = true;
    doc.Paragraph(QStringLiteral("ITEMIZED LISTING"));
    doc.SetTextAlign(Qt::AlignLeft);
    doc.Paragraph(QString());
    ReportFrame::Rule(doc);

    // Without client charges the Job Amount heading and cells are empty but the column remains, so
    // one table format serves both cases.
    const QStringList heading =
        QStringList{QStringLiteral("JobNumber"), QStringLiteral("Delivered Date/Time"),
                    QStringLiteral("Minutes"),
                    opts.IncludeClientCharges ? QStringLiteral("Job Amount") : QString(),
                    QStringLiteral("Driver Amount")};
    // A job without stops or items uses these shared empty lists. Both branches of the conditional
    // expressions below are then references, and choosing one copies no list.
    static const std::vector<JobUtilities::PrintStop> noStops;
    static const std::vector<JobUtilities::PrintLineItem> noItems;
    bool headingOnPage = false;
    for (const ReportJob &job : data.Jobs) {
        doc.Font().Size = 10;
        doc.Font().Bold = true;
        const auto stopRows = data.Stops.constFind(job.SerialNumber);
        const auto itemRows = data.LineItems.constFind(job.SerialNumber);
        const JobUtilities::StopAddresses stops = JobUtilities::LoadStopAddresses(
            stopRows == data.Stops.constEnd() ? noStops : *stopRows);
        const JobUtilities::DriverItemSummary items = JobUtilities::SummarizeDriverItems(
            itemRows == data.LineItems.constEnd() ? noItems : *itemRows);

        const double dropped = job.DateTimeDropped.IsNull() ? 0 : job.DateTimeDropped.ToDate();
        const QStringList cells{QString::number(job.SerialNumber),
                                SharedFormats::ShortDate(dropped) + QLatin1Char(' ') +
                                    SharedFormats::Time12(dropped),
                                MinutesText(job.DateTimeDispatched, job.DateTimeDropped),
                                opts.IncludeClientCharges ? FormatMoney(job.TotalAmt) : QString(),
                                FormatMoney(items.DriverTotal),
                                items.AnyManual ? QStringLiteral("* ") : QString()};
        // The job amounts are summed only when they are printed; otherwise t.JobAmounts stays zero
        // in the returned totals.
        if (opts.IncludeClientCharges)
            t.JobAmounts += job.TotalAmt;
        t.DriverAmounts += items.DriverTotal;
        ++t.JobRows;
        // Each job is a table of its own, so the heading is passed only for the first job on a
        // page; headingOnPage remembers that until the page changes.
        doc.AddTable(JobFormat, headingOnPage ? QStringList() : heading, {cells});
        headingOnPage = true;
        doc.Font().Bold = false;

        if (opts.LineItemDetails)
            for (int i = 0; i < items.ItemCount; ++i)
                doc.AddTable(
                    ItemFormat, QStringList(),
                    {{QString(), items.Names[i],
                      opts.IncludeClientCharges ? FormatMoney(items.Amounts[i]) : QString(),
                      FormatMoney(items.DriverAmts[i]),
                      items.IsManual[i] ? QStringLiteral("* ") : QString()}});

        if (opts.IncludeDestinations) {
            const int n = stops.StopCount;
            // Two stops, or three that make a round trip, print as a From and To pair, and the
            // third address of a round trip is left out. Any other count lists the stops numbered
            // from 1.
            if (n == 2 || (n == 3 && stops.IsRoundTrip)) {
                doc.AddTable(StopFormat, QStringList(),
                             {{QString(), QStringLiteral("From:"), stops.Addresses[0]},
                              {QString(), QStringLiteral("To:"), stops.Addresses[1]}});
            } else {
                for (int i = 0; i < n; ++i)
                    doc.AddTable(
                        StopFormat, QStringList(),
                        {{QString(), QStringLiteral("Stop %1:").arg(i + 1), stops.Addresses[i]}});
            }
        }

        doc.SetCurrentY(doc.CurrentY() + 80);
        // With less than 800 units left above the bottom margin the next job starts on a new page
        // and brings the heading with it. The test also runs after the last job, so the totals can
        // open a new page.
        if (doc.CurrentY() > doc.PageHeight() - doc.MarginBottom() - 800) {
            doc.NewPage();
            headingOnPage = false;
        }
    }

    doc.Paragraph(QString());
    ReportFrame::Rule(doc);
    doc.Font().Bold = true;
    // Without client charges there is no sum for the second cell, so it carries the label of the
    // driver total instead.
    doc.AddTable(
        TotalFormat, QStringList(),
        {{QStringLiteral("Number of Job Line Items:  ") + QString::number(t.JobRows),
          opts.IncludeClientCharges ? FormatMoney(t.JobAmounts) : QStringLiteral("Driver Total:"),
          FormatMoney(t.DriverAmounts), QString()}});
    doc.Font().Bold = false;
    doc.EndDoc();
    return t;
}

void Run(const DriverFilter::Condition &filter, const ReportPeriod::Period &period,
         const Options &opts, bool preview) {
    ReportRun run(preview, QStringLiteral("Driver Report"));
    if (!run.Start(QStringLiteral("Selecting Drivers")))
        return;
    // Fetched once before the loop, so every document of the run carries the same letterhead.
    const QStringList letterhead = ReportRun::Letterhead();
    int driversRead = 0, documents = 0;
    try {
        SqliteDb &db = PrintInvoiceModule::LinkedConnection();
        const std::vector<DriverRow> drivers = ReadDrivers(db, filter);
        for (const DriverRow &driver : drivers) {
            // In a preview the user is asked before moving on, but not ahead of the first
            // document, when nothing has been shown yet.
            if (preview && documents > 0 && run.Cancelled(QStringLiteral("Next Driver Report...")))
                break;
            if (run.Cancelled(QStringLiteral("Preparing Report\nfor\n") + driver.DriverName))
                break;
            // Counted before the jobs are read, so a driver without jobs still counts as a match
            // for the selection.
            ++driversRead;
            const DriverJobs jobs = ReadDriverJobs(db, driver.SerialNumber, period);
            if (jobs.Jobs.empty())
                continue;
            LayOutDriverReport(run.Begin(), driver, jobs, period, opts, letterhead);
            // A false result leaves the loop before the count goes up, so documents holds only
            // those that Send accepted.
            if (!run.Send(driver.SerialNumber))
                break;
            ++documents;
        }
    } catch (const DataError &e) {
        // Returning here skips run.End, so a failed run gets neither the closing message nor the
        // stamp.
        run.Failed(QStringLiteral("The driver report could not be made."), e);
        return;
    }
    // The two counts tell the empty outcomes apart: three drivers read and none with jobs gives
    // driversRead 3 and documents 0, which calls for the second message, not the first.
    run.End(driversRead > 0, QStringLiteral("No Drivers exist that match your selection criteria."),
            documents > 0, QStringLiteral("No Jobs were delivered for the Selected Drivers."),
            QStringLiteral("LastDriverReport"));
}

} // namespace DriverReport
