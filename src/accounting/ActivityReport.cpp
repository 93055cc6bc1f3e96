/*
 * Reads the jobs dropped in a period for the filtered clients, adds them up per client and puts
 * out one table with a totals line. Run drives it: ReadActivity turns the query's rows into an
 * Activity, LayOutActivityReport writes that into the document ReportRun hands over, and Run sends
 * it. The count of matched clients travels beside the lines, because a client without jobs counts
 * as matched yet gets no line, and the closing step needs to tell the two cases apart.
 */
#include "accounting/ActivityReport.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/ReportFrame.h"
#include "accounting/ReportRun.h"
#include "data/SqliteDb.h"
#include "platform/DataError.h"
#include "platform/PrintDocument.h"
#include "platform/Value.h"
#include "shared/sWebBrowserCode.h"

namespace ActivityReport {

namespace {
// A client name wider than its column goes on over another line.
const QString LineFormat = QStringLiteral("<4.5in|>1.5in|>1.5in");
} // namespace

// Grouping relies on the query's order: a client's rows stand together, and the serial number in
// the sort keeps two clients of the same firm name apart. The period condition belongs in the
// join's ON clause; in a WHERE it would drop the clients without jobs and make ClientsMatched too
// low.
Activity ReadActivity(SqliteDb &db, const ClientFilter::Condition &clients,
                      const ReportPeriod::Period &period) {
    // The client filter's own columns stay unqualified inside the inner
    // select; a client without jobs in the period still counts as matched.
    const QString where =
        clients.Where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + clients.Where;
    // The filter's values come first, as its condition stands in the inner select, ahead of the
    // period's in the join.
    std::vector<Value> params = clients.Params;
    ReportPeriod::Bind(params, period);
    const SqliteResult rows = db.Query(
        QStringLiteral("SELECT C.SerialNumber, C.FirmName, J.SerialNumber, J.TotalAmt "
                       "FROM (SELECT SerialNumber, FirmName FROM Client") +
            where + QStringLiteral(") C LEFT JOIN Job J ON J.ClientNumber = C.SerialNumber AND ") +
            ReportPeriod::Condition(QStringLiteral("J.DateTimeDropped")) +
            QStringLiteral(" ORDER BY C.FirmName, C.SerialNumber, J.SerialNumber"),
        params);
    Activity a;
    int32_t previous = 0;
    bool first = true;
    for (const auto &r : rows.rows) {
        const int32_t client = r[0].IsNull() ? 0 : r[0].ToLong();
        // A null serial number reads as 0, which is also the starting value of previous; without
        // first such a client would not be counted.
        if (first || client != previous) {
            ++a.ClientsMatched;
            previous = client;
            first = false;
        }
        // The outer join gives a client without jobs a single row with null job columns.
        if (r[2].IsNull())
            continue;
        if (a.Lines.empty() || a.Lines.back().ClientNumber != client)
            a.Lines.push_back({client, sWebBrowserCode::NullToEmpty(r[1]), 0, Currency()});
        // A job without an amount still counts: amounts of 10.00 and null give Jobs 2 and Amount
        // 10.00.
        ++a.Lines.back().Jobs;
        if (!r[3].IsNull())
            a.Lines.back().Amount += r[3].ToCurrency();
    }
    return a;
}

void LayOutActivityReport(PrintDocument &doc, const Activity &data, const QString &fromText,
                          const QString &thruText, const QStringList &letterhead) {
    const QString name = QStringLiteral("Activity Report");
    ReportFrame::Start(doc, name, name, name, letterhead);
    ReportFrame::Listing(doc, QStringLiteral("This Report includes Jobs delivered between ") +
                                  fromText + QStringLiteral(" and ") + thruText + QLatin1Char('.'));

    int jobs = 0;
    Currency total;
    std::vector<QStringList> rows;
    for (const ClientLine &l : data.Lines) {
        rows.push_back(
            {l.FirmName, QString::number(l.Jobs), PrintInvoiceModule::CellMoney(l.Amount)});
        jobs += l.Jobs;
        total += l.Amount;
    }
    doc.AddTable(LineFormat,
                 {QStringLiteral("Client"), QStringLiteral("Jobs Delivered"),
                  QStringLiteral("Gross Amount")},
                 rows);
    ReportFrame::Rule(doc);
    doc.Font().Bold = true;
    // The same column format as the table above keeps the totals under their columns.
    doc.AddTable(LineFormat, QStringList(),
                 {{QStringLiteral("Totals: "), QString::number(jobs),
                   PrintInvoiceModule::CellMoney(total)}});
    doc.Font().Bold = false;
    doc.EndDoc();
}

void Run(const ClientFilter::Condition &clients, const ReportPeriod::Period &period,
         const QString &fromText, const QString &thruText, bool preview) {
    ReportRun run(preview, QStringLiteral("Activity Report"), ReportRun::Documents::One);
    if (!run.Start(QStringLiteral("Selecting Clients")))
        return;
    Activity data;
    try {
        data = ReadActivity(PrintInvoiceModule::LinkedConnection(), clients, period);
    } catch (const DataError &e) {
        run.Failed(QStringLiteral("The activity report could not be made."), e);
        return;
    }
    // A cancelled run, or one without lines, begins no document but still reaches End. With three
    // clients matched and no jobs, End gets true for its first condition and false for its second.
    if (!run.Cancelled(QStringLiteral("Totaling Jobs")) && !data.Lines.empty()) {
        LayOutActivityReport(run.Begin(), data, fromText, thruText, ReportRun::Letterhead());
        run.Send();
    }
    run.End(data.ClientsMatched > 0,
            QStringLiteral("No Clients exist that match your selection criteria."),
            !data.Lines.empty(),
            QStringLiteral("No Outstanding Jobs exist for the Selected Client(s)."),
            QStringLiteral("LastActivityReport"));
}

} // namespace ActivityReport
