#include "accounting/ClientJobsDelivered.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/BoundGrid.h"
#include "shared/CommandGuard.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedFormats.h"
#include <cmath>

namespace ClientJobsDelivered {

std::vector<PrintInvoiceModule::InvoiceJob>
ReadClientJobs(SqliteDb &db, const PrintInvoiceModule::InvoiceClient &client,
               const ReportPeriod::Period &period) {
    const SqliteResult rows = db.Query(
        QStringLiteral("SELECT * FROM Job WHERE ClientNumber = ? AND UnDone IS NULL "
                       "AND DateTimeDropped BETWEEN ? AND ? ORDER BY ") +
            (client.IsSortByRef ? QStringLiteral("Reference, SerialNumber")
                                : QStringLiteral("SerialNumber")),
        {Value::Long(client.SerialNumber), Value::Date(period.From), Value::Date(period.Thru)});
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
    t.HeaderRight = SharedFormats::ShortDate(std::floor(DayCount::Now()));
    t.PeriodText = QStringLiteral("This Report includes Jobs delivered between ") +
                   SharedFormats::ShortDate(period.From) + QStringLiteral(" and ") +
                   SharedFormats::ShortDate(std::floor(period.Thru)) + QLatin1Char('.');
    t.FooterLeft = client.FirmName + QStringLiteral(" Jobs Delivered");
    t.PageOnRefChange = false;
    return t;
}

void PrintClientJobsDelivered(const ClientFilter::Condition &clients,
                              const ReportPeriod::Period &period, bool preview) {
    static bool running = false;
    CommandGuard guard(running);
    if (!guard.Entered())
        return;
    FormUtilsShared::ShowWaitWindow(QStringLiteral("Preparing Report"));
    bool cancelled = false;
    int clientsRead = 0, documents = 0;
    try {
        SqliteDb &db = PrintInvoiceModule::LinkedConnection();
        const SqliteResult rows = db.Query(ClientFilter::ClientQuery(clients), clients.Params);
        FormUtilsShared::CheckWaitCancel(cancelled);
        for (size_t i = 0; i < rows.rows.size() && !cancelled; ++i) {
            const PrintInvoiceModule::InvoiceClient client = PrintInvoiceModule::ClientFromRow(rows, i);
            FormUtilsShared::UpdateWaitWindow(QStringLiteral("Preparing Report for ") + client.FirmName);
            ++clientsRead;
            const auto jobs = ReadClientJobs(db, client, period);
            if (!jobs.empty()) {
                Currency total;
                PrintInvoiceModule::PrintInvoice(client, jobs, {}, Texts(client, period), preview,
                                                 total, cancelled);
                ++documents;
            }
            FormUtilsShared::CheckWaitCancel(cancelled);
        }
    } catch (const DataError &e) {
        FormUtilsShared::CloseWaitWindow();
        BoundGrid::ReportDataError(QStringLiteral("The jobs report could not be made."), e);
        return;
    }
    if (cancelled)
        Dialogs::MsgBox(QStringLiteral("Report Aborted by User"));
    else if (clientsRead == 0)
        Dialogs::MsgBox(QStringLiteral("No Clients exist that match your selection criteria."));
    else if (documents == 0)
        Dialogs::MsgBox(QStringLiteral("No Jobs fit the date profile for the Selected Clients."));
    FormUtilsShared::CloseWaitWindow();
}

} // namespace ClientJobsDelivered
