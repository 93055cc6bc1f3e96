#include "accounting/PrintInvoiceCreate.h"
#include "accounting/InvoiceRecord.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/PrintDocument.h"
#include "platform/Value.h"
#include "shared/BoundGrid.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedFormats.h"
#include "shared/SharedVars.h"
#include "shared/sfrmPPreview.h"
#include <QDir>
#include <cmath>
#include <optional>

namespace PrintInvoiceModule {

namespace {
constexpr int16_t InvoiceTable = 109;

// "Invoice 2026000001 (Acme Legal)": how the run's messages name an invoice.
QString InvoiceNamed(int32_t invoiceNumber, const QString &firmName) {
    return QStringLiteral("Invoice ") + QString::number(invoiceNumber) + QStringLiteral(" (") +
           firmName + QLatin1Char(')');
}

// The next invoice's number, reserved on the counter file alone. The
// counter's own error says only that the file is held; named here, the run
// stops saying which file, as a save does.
int32_t ReserveInvoiceNumber() {
    try {
        return MSAccessLayerShared::ReserveSerialNumbers(InvoiceTable, 1);
    } catch (const DataError &e) {
        throw HeldFile::NamedAmong(e, {MSAccessLayerShared::ChgNumsPath()});
    }
}

// Records an invoice that went to the printer. The paper is out, so a
// failed write (most often a file another workstation holds past the busy
// time, free again a moment later) is no reason to give up: the user may
// try again as often as he likes. Nothing is held while the question is
// open: the recording's transaction has ended. Empty when the user stopped.
std::optional<InvoiceRecord::Outcome> RecordPrinted(const InvoiceRecord::NewInvoice &inv,
                                                    const std::vector<InvoiceJob> &jobs,
                                                    const QString &firmName) {
    std::vector<InvoiceRecord::BilledJob> billed;
    billed.reserve(jobs.size());
    for (const InvoiceJob &j : jobs)
        billed.push_back({j.SerialNumber, j.ChangeNumber});
    for (;;) {
        try {
            return InvoiceRecord::Record(inv, billed);
        } catch (const DataError &e) {
            if (Dialogs::MsgBox(InvoiceNamed(inv.SerialNumber, firmName) +
                                    QStringLiteral(" was printed but could not be recorded:"
                                                   "\r\n\r\n") +
                                    BoundGrid::DataErrorText(e) +
                                    QStringLiteral("\r\n\r\nRetry records it now; Cancel stops "
                                                   "invoicing and leaves it unrecorded."),
                                Msg::RetryCancel | Msg::Exclamation) != Msg::Retry)
                return std::nullopt;
        }
    }
}
} // namespace

QString NotRecordedMessage(int32_t invoiceNumber, const QString &firmName,
                           const std::vector<int32_t> &changedJobs) {
    QStringList jobs;
    for (int32_t j : changedJobs)
        jobs << QString::number(j);
    return InvoiceNamed(invoiceNumber, firmName) +
           QStringLiteral(" was not recorded: another workstation changed, billed or erased ") +
           (jobs.size() == 1 ? QStringLiteral("job ") : QStringLiteral("jobs ")) +
           jobs.join(QStringLiteral(", ")) +
           QStringLiteral(" while the invoice was being made.\r\n\r\nDiscard the printed "
                          "invoice; the jobs still to bill go on the next run.");
}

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
    FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Selecting Clients to Invoice"));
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
            // The number is printed on the invoice, so it is reserved now; the
            // row's change number is taken when it is recorded.
            InvoiceRecord::NewInvoice inv;
            inv.SerialNumber = ReserveInvoiceNumber();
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
            ++run.Invoices;
            if (preview == 0 && !KVTGlobals::InvoicePrinted && !run.Cancelled) {
                // Sent to the printer or its file, it did not go out whole
                // (the printer or the file has said why): nothing is
                // recorded for it, and the run stops here rather than meet
                // the same failure with every client after it.
                run.Message = InvoiceNamed(inv.SerialNumber, client.FirmName) +
                              QStringLiteral(" did not go out, so it was not recorded: its jobs "
                                             "stay billable.\r\n\r\nInvoicing stopped.");
                Dialogs::MsgBox(run.Message, Msg::OKOnly | Msg::Exclamation);
                return run;
            }
            if (KVTGlobals::InvoicePrinted) {
                const std::optional<InvoiceRecord::Outcome> recorded =
                    RecordPrinted(inv, jobs, client.FirmName);
                if (!recorded) {
                    // The run stops here: the user is to destroy this
                    // invoice before the next run bills its jobs again.
                    run.Message = InvoiceNamed(inv.SerialNumber, client.FirmName) +
                                  QStringLiteral(" was printed but not recorded.  Destroy the "
                                                 "printed invoice: its jobs stay billable and go "
                                                 "on the next run under a new number.\r\n\r\n"
                                                 "Invoicing stopped.");
                    Dialogs::MsgBox(run.Message, Msg::OKOnly | Msg::Exclamation);
                    return run;
                }
                if (recorded->Recorded)
                    ++run.Recorded;
                else
                    Dialogs::MsgBox(
                        NotRecordedMessage(inv.SerialNumber, client.FirmName, recorded->Changed),
                        Msg::OKOnly | Msg::Exclamation);
            }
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
