/*
 * Makes a document of delivered jobs for the selected clients by borrowing the invoice's layout.
 * The run reads the clients in firm-name order, then one client's jobs at a time, and passes both
 * to PrintInvoice with page texts made here. ReportRun must have started before the loop, is asked
 * about a cancel before a client's jobs are read, and closes the run. A cancel leaves the loop and
 * still reaches run.End; a DataError goes to run.Failed instead.
 */
#include "accounting/ClientJobsDelivered.h"
#include "accounting/ReportRun.h"
#include "data/SqliteDb.h"
#include "platform/DataError.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include <cmath>

namespace ClientJobsDelivered {

std::vector<PrintInvoiceModule::InvoiceJob>
ReadClientJobs(SqliteDb &db, const PrintInvoiceModule::InvoiceClient &client,
               const ReportPeriod::Period &period) {
    // The client number goes in first because its placeholder stands before the period
    // condition's; the values must keep the statement's order.
    std::vector<Value> params{Value::Long(client.SerialNumber)};
    ReportPeriod::Bind(params, period);
    // A job counts as done when UnDone is Null. SerialNumber follows Reference in the sort, so
    // jobs sharing a reference still come in a fixed order.
    const SqliteResult rows = db.Query(
        QStringLiteral("SELECT * FROM Job WHERE ClientNumber = ? AND UnDone IS NULL AND ") +
            ReportPeriod::Condition(QStringLiteral("DateTimeDropped")) +
            QStringLiteral(" ORDER BY ") +
            (client.IsSortByRef ? QStringLiteral("Reference, SerialNumber")
                                : QStringLiteral("SerialNumber")),
        params);
    std::vector<PrintInvoiceModule::InvoiceJob> jobs;
    for (size_t i = 0; i < rows.rows.size(); ++i)
        jobs.push_back(PrintInvoiceModule::JobFromRow(rows, i));
    return jobs;
}

PrintInvoiceModule::InvoiceTexts Texts(const PrintInvoiceModule::InvoiceClient &client,
                                       const ReportPeriod::Period &period) {
    PrintInvoiceModule::InvoiceTexts t;
    t.DocName = QStringLiteral("Jobs Report for Client ") + QString::number(client.SerialNumber);
    t.HeaderTitle = QStringLiteral("Client Jobs Delivered Report");
    // floor drops the time of day from the day count: 45000.75 becomes 45000.
    t.HeaderRight = SharedFormats::ShortDate(std::floor(DayCount::Now()));
    t.PeriodText = QStringLiteral("This Report includes Jobs delivered between ") +
                   ReportPeriod::DaysText(period) + QLatin1Char('.');
    t.FooterLeft = client.FirmName + QStringLiteral(" Jobs Delivered");
    t.PageOnRefChange = false;
    return t;
}

void PrintClientJobsDelivered(const ClientFilter::Condition &clients,
                              const ReportPeriod::Period &period, bool preview) {
    ReportRun run(preview, QStringLiteral("Client Jobs Delivered Report"));
    if (!run.Start(QStringLiteral("Preparing Report")))
        return;
    // These matter only as above 0 or not. Three clients read and none with jobs gives 3 and 0, so
    // run.End learns that clients matched but no jobs did.
    int clientsRead = 0, documents = 0;
    try {
        SqliteDb &db = PrintInvoiceModule::LinkedConnection();
        const SqliteResult rows = db.Query(ClientFilter::ClientQuery(clients), clients.Params);
        for (size_t i = 0; i < rows.rows.size(); ++i) {
            const PrintInvoiceModule::InvoiceClient client =
                PrintInvoiceModule::ClientFromRow(rows, i);
            if (run.Cancelled(QStringLiteral("Preparing Report for ") + client.FirmName))
                break;
            ++clientsRead;
            const auto jobs = ReadClientJobs(db, client, period);
            if (jobs.empty())
                continue;
            Currency total;
            bool cancelled = false;
            PrintInvoiceModule::PrintInvoice(client, jobs, {}, Texts(client, period), preview,
                                             total, cancelled, run.PdfFile(client.SerialNumber));
            // A document is counted only once Sent has returned true; otherwise the loop ends
            // first.
            if (!run.Sent(cancelled))
                break;
            ++documents;
        }
    } catch (const DataError &e) {
        run.Failed(QStringLiteral("The jobs report could not be made."), e);
        return;
    }
    run.End(clientsRead > 0, QStringLiteral("No Clients exist that match your selection criteria."),
            documents > 0, QStringLiteral("No Jobs fit the date profile for the Selected Clients."),
            QString());
}

} // namespace ClientJobsDelivered
