/*
 * Adds up what clients still owe and prints it by age of invoice. Run drives it: ReadReceivables
 * does all the reading and summing into a Receivables value, and LayOutReceivablesReport turns
 * that value into a document without touching the database. The counts kept in Receivables decide
 * whether a document is made and which closing message ReportRun is given.
 */
#include "accounting/ReceivablesReport.h"
#include "accounting/InvoiceAmounts.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/ReportFrame.h"
#include "accounting/ReportRun.h"
#include "data/SqliteDb.h"
#include "platform/DataError.h"
#include "platform/PrintDocument.h"
#include "platform/Value.h"
#include "shared/sWebBrowserCode.h"
#include <QHash>
#include <cmath>

namespace ReceivablesReport {

namespace {
// A client name wider than its column goes on over another line.
const QString LineFormat = QStringLiteral("<2.5in|>1in|>1in|>1in|>1in|>1in");

// Gives six cells, the name, the four ages and their sum, to match the six columns of LineFormat.
QStringList Cells(const QString &first, const Sums &s) {
    QStringList cells{first};
    for (const Currency &c : s)
        cells << PrintInvoiceModule::CellMoney(c);
    cells << PrintInvoiceModule::CellMoney(Total(s));
    return cells;
}
} // namespace

// Each limit belongs to the younger column: 30 days is Current, 31 is Past30, 95 is Past60 and 121
// is Past120. A negative age falls under the first test.
Column AgeColumn(int age) {
    if (age <= 30)
        return Current;
    if (age <= 60)
        return Past30;
    if (age <= 120)
        return Past60;
    return Past120;
}

Currency Total(const Sums &s) {
    Currency t;
    for (const Currency &c : s)
        t += c;
    return t;
}

Receivables ReadReceivables(SqliteDb &db, const ClientFilter::Condition &clients,
                            const ReportPeriod::Period &period, double today) {
    // The same condition text goes into both queries below, so its parameters have to be bound in
    // each of them. An empty condition chooses all clients.
    const QString where =
        clients.Where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + clients.Where;
    Receivables r;
    const SqliteResult chosen =
        db.Query(QStringLiteral("SELECT SerialNumber, FirmName FROM Client") + where +
                     QStringLiteral(" ORDER BY FirmName, SerialNumber"),
                 clients.Params);
    r.ClientsMatched = static_cast<int>(chosen.rows.size());
    // ClientsMatched is 0 here, which Run passes on as the reason for an empty report.
    if (chosen.rows.empty())
        return r;

    // The invoice table has no index on the client: one pass over the
    // period's unpaid invoices of the chosen clients, summed by client.
    std::vector<Value> params;
    // The order follows the placeholders in the SQL: the period comes first, the client condition
    // inside the subquery after it. Swapping the two would bind dates to client fields.
    ReportPeriod::Bind(params, period);
    params.insert(params.end(), clients.Params.begin(), clients.Params.end());
    const SqliteResult invoices = db.Query(
        QStringLiteral("SELECT ClientNumber, DateTimeInvoiced, Total, Pay1Amt, Pay2Amt, Pay3Amt "
                       "FROM Invoice WHERE UnPaid <> 0 AND ") +
            ReportPeriod::Condition(QStringLiteral("DateTimeInvoiced")) +
            QStringLiteral(" AND ClientNumber IN (SELECT SerialNumber FROM Client") + where +
            QStringLiteral(")"),
        params);
    // The first invoice of a client creates its entry with four zero sums.
    QHash<int32_t, Sums> due;
    for (const auto &row : invoices.rows) {
        Sums &s = due[row[0].ToLong()];
        const Currency amount = InvoiceAmounts::AmountDue(
            InvoiceAmounts::StoredMoney(row[2]), InvoiceAmounts::StoredMoney(row[3]),
            InvoiceAmounts::StoredMoney(row[4]), InvoiceAmounts::StoredMoney(row[5]));
        const Column c = AgeColumn(InvoiceAmounts::AgeInDays(row[1].ToDate(), today));
        // The client's sum and the grand total take the same amount in the same column, which
        // keeps the Totals line in step with the lines above it.
        s[c] += amount;
        r.Totals[c] += amount;
        ++r.InvoicesCounted;
    }
    // Walks the sorted client list because a QHash has no order of its own. Clients without an
    // entry in the hash get no line.
    for (const auto &row : chosen.rows) {
        const int32_t client = row[0].ToLong();
        const auto found = due.constFind(client);
        if (found != due.constEnd())
            r.Lines.push_back({client, sWebBrowserCode::NullToEmpty(row[1]), *found});
    }
    return r;
}

void LayOutReceivablesReport(PrintDocument &doc, const Receivables &data, const QString &fromText,
                             const QString &thruText, const QStringList &letterhead) {
    const QString name = QStringLiteral("Receivables Report");
    ReportFrame::Start(doc, name, name, name, letterhead);
    ReportFrame::Listing(doc,
                         QStringLiteral("This Report includes Invoices first printed between ") +
                             fromText + QStringLiteral(" and ") + thruText + QLatin1Char('.'));

    std::vector<QStringList> rows;
    rows.reserve(data.Lines.size());
    for (const ClientLine &l : data.Lines)
        rows.push_back(Cells(l.FirmName, l.Due));
    doc.AddTable(LineFormat,
                 {QStringLiteral("Client"), QStringLiteral("Current"), QStringLiteral("Past 30"),
                  QStringLiteral("Past 60"), QStringLiteral("Past 120"), QStringLiteral("Total")},
                 rows);
    ReportFrame::Rule(doc);
    doc.Font().Bold = true;
    // A second table with the same column format and no headings, so the totals stand under the
    // columns of the first.
    doc.AddTable(LineFormat, QStringList(), {Cells(QStringLiteral("Totals: "), data.Totals)});
    doc.Font().Bold = false;
    doc.EndDoc();
}

void Run(const ClientFilter::Condition &clients, const ReportPeriod::Period &period,
         const QString &fromText, const QString &thruText, bool preview) {
    ReportRun run(preview, QStringLiteral("Receivables Report"), ReportRun::Documents::One);
    // When the run does not start, nothing is read and End is not called.
    if (!run.Start(QStringLiteral("Selecting Clients")))
        return;
    Receivables data;
    try {
        data = ReadReceivables(PrintInvoiceModule::LinkedConnection(), clients, period,
                               DayCount::Today());
    } catch (const DataError &e) {
        // A failed read is reported through Failed, and the run does not go on to End.
        run.Failed(QStringLiteral("The receivables report could not be made."), e);
        return;
    }
    // A cancel or an empty result skips the document, but End is still called below.
    if (!run.Cancelled(QStringLiteral("Totaling Invoices")) && data.InvoicesCounted > 0) {
        LayOutReceivablesReport(run.Begin(), data, fromText, thruText, ReportRun::Letterhead());
        run.Send();
    }
    // Each flag goes with the message for the case that it is false: no client matched, or clients
    // matched but none had an unpaid invoice.
    run.End(data.ClientsMatched > 0,
            QStringLiteral("No Clients exist that match your selection criteria."),
            data.InvoicesCounted > 0,
            QStringLiteral("No Outstanding Invoices exist for the Selected Client(s)."),
            QStringLiteral("LastReceivableReport"));
}

} // namespace ReceivablesReport
