#include "accounting/PrintInvoiceCreate.h"
#include "accounting/InvoiceRecord.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/PrintDocument.h"
#include "platform/Value.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/sfrmPPreview.h"
#include <QDir>
#include <cmath>

namespace PrintInvoiceModule {

namespace {
constexpr int16_t InvoiceTable = 109;

// Closes the wait window on every way out of the run.
struct WaitWindow {
    explicit WaitWindow(const QString &text) { FormUtilsShared::ShowWaitWindow(text); }
    ~WaitWindow() { FormUtilsShared::CloseWaitWindow(); }
};
} // namespace

double CutOffOf(double day) {
    return std::floor(day) + 86399.0 / 86400.0;
}

std::vector<InvoiceJob> InvoiceJobSelection(int32_t clientNumber, double cutOff, bool sortByRef) {
    // Half a second past the cut-off: a time stored to the second is in
    // whatever its last binary digit, the next second is out.
    const SqliteResult rows = LinkedConnection().Query(
        QStringLiteral("SELECT * FROM Job WHERE ClientNumber = ? AND UnInvoiced = -1 AND "
                       "UnDone IS NULL AND DateTimeDropped < ? ORDER BY ") +
            (sortByRef ? QStringLiteral("Reference, SerialNumber") : QStringLiteral("SerialNumber")),
        {Value::Long(clientNumber), Value::Date(cutOff + 0.5 / 86400.0)});
    std::vector<InvoiceJob> jobs;
    jobs.reserve(rows.rows.size());
    for (size_t i = 0; i < rows.rows.size(); ++i)
        jobs.push_back(JobFromRow(rows, i));
    return jobs;
}

RunSummary CreateInvoices(const ClientFilter::Condition &clientWhere, double cutOff,
                          int16_t preview) {
    RunSummary run;
    // Without a printer every invoice becomes a PDF file: the folder is
    // chosen once for the whole run.
    QString pdfFolder;
    if (preview == 0 && Printers::Names().isEmpty()) {
        pdfFolder = sfrmPPreview::ChoosePdfFolder(
            QStringLiteral("No printer is set up: the folder for the invoices' PDF files"));
        if (pdfFolder.isEmpty()) {
            run.Cancelled = true;
            run.Message = QStringLiteral("Invoicing Aborted by User");
            Dialogs::MsgBox(run.Message);
            return run;
        }
    }
    const QString message = InvoiceMessage();
    WaitWindow wait(QStringLiteral("Selecting Clients to Invoice"));
    const SqliteResult clients =
        LinkedConnection().Query(ClientFilter::ClientQuery(clientWhere), clientWhere.Params);
    FormUtilsShared::CheckWaitCancel(run.Cancelled);
    const QString period =
        QStringLiteral("This Invoice includes Completed Jobs delivered on or before ") +
        SharedFormats::ShortDate(cutOff) + QLatin1Char('.');

    for (size_t c = 0; c < clients.rows.size() && !run.Cancelled; ++c) {
        ++run.Clients;
        const InvoiceClient client = ClientFromRow(clients, c);
        FormUtilsShared::UpdateWaitWindow(client.FirmName +
                                          QStringLiteral(" - Selecting Jobs to Invoice"));
        const std::vector<InvoiceJob> jobs =
            InvoiceJobSelection(client.SerialNumber, cutOff, client.IsSortByRef);
        if (!jobs.empty()) {
            InvoiceRecord::NewInvoice inv;
            MSAccessLayerShared::GetNextSerialNumber(InvoiceTable, inv.ChangeNumber,
                                                     inv.SerialNumber);
            inv.DateTimeInvoiced = DayCount::Now();
            inv.ClientNumber = client.SerialNumber;
            inv.CutOffDate = cutOff;
            FormUtilsShared::UpdateWaitWindow(client.FirmName + QStringLiteral(" - Creating Invoice"));
            InvoiceTexts texts;
            texts.DocName = QStringLiteral("KVT Invoice ") + QString::number(inv.SerialNumber);
            texts.HeaderLeft = QStringLiteral("Inv #") + QString::number(inv.SerialNumber);
            texts.HeaderTitle = QStringLiteral("INVOICE");
            texts.HeaderRight = SharedFormats::ShortDate(inv.DateTimeInvoiced);
            texts.InvMessage = message;
            texts.PeriodText = period;
            texts.FooterLeft = client.FirmName + QStringLiteral(" Invoice");
            texts.PageOnRefChange = client.IsPageInvWhenRefChanges;
            PrintInvoice(client, jobs, {}, texts, preview != 0, inv.Total, run.Cancelled,
                         pdfFolder.isEmpty() ? QString()
                                             : QDir(pdfFolder).filePath(texts.DocName +
                                                                        QStringLiteral(".pdf")));
            if (KVTGlobals::InvoicePrinted) {
                std::vector<int32_t> numbers;
                numbers.reserve(jobs.size());
                for (const InvoiceJob &j : jobs)
                    numbers.push_back(j.SerialNumber);
                InvoiceRecord::Record(inv, numbers);
                ++run.Recorded;
            }
            ++run.Invoices;
        }
        FormUtilsShared::CheckWaitCancel(run.Cancelled);
    }
    if (run.Cancelled)
        run.Message = QStringLiteral("Invoicing Aborted by User");
    else if (run.Clients == 0)
        run.Message = QStringLiteral("No Clients exist that match your selection criteria.");
    else if (run.Invoices == 0)
        run.Message = QStringLiteral("No Jobs fit the date profile for the Selected Clients.");
    if (!run.Message.isEmpty())
        Dialogs::MsgBox(run.Message);
    return run;
}

} // namespace PrintInvoiceModule
