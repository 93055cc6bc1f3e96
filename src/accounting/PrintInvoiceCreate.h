#pragma once
// The invoicing run: for every client the filter selects that has done,
// uninvoiced jobs dropped up to the cut-off, one invoice (a new number),
// printed or previewed, and recorded with its jobs only when it went out.
#include "accounting/ClientFilter.h"
#include "accounting/PrintInvoiceModule.h"
#include <QString>
#include <vector>

namespace PrintInvoiceModule {

// The client's billable jobs: done (UnDone Null), still to invoice
// (UnInvoiced -1), dropped at or before the cut-off; by reference and
// serial number when the client asks, else by serial number. The cut-off
// is the last second of the thru date and is bound as a date-time.
std::vector<InvoiceJob> InvoiceJobSelection(int32_t ClientNumber, double CutOff, bool SortByRef);
// What the run says when a printed invoice could not be recorded because
// jobs on it were changed, billed or erased on another workstation since
// they were read for it.
QString NotRecordedMessage(int32_t InvoiceNumber, const QString &FirmName,
                           const std::vector<int32_t> &ChangedJobs);
// The last second (23:59:59) of a day.
double CutOffOf(double day);

struct RunSummary {
    int Clients = 0;  // clients read
    int Invoices = 0; // invoices produced, printed or not
    int Recorded = 0;
    bool Cancelled = false;
    QString Message; // the closing message shown, if any
};

// The run over the clients of ClientWhere; Preview 0 prints each invoice
// directly, -1 shows each in the print preview. The caller holds the
// invoicing marker. A printed invoice whose recording fails is offered again
// (Retry/Cancel, naming it); on Cancel the run stops there, with Message
// telling that the invoice went out unrecorded and must be destroyed. An
// invoice printed directly that did not go out whole (the printer did not
// take it, its PDF file could not be written) stops the run there too,
// unrecorded, Message saying so after the printer or the file said why. Any
// other read or write failure raises DataError; invoices recorded before it
// stay recorded whole.
RunSummary CreateInvoices(const ClientFilter::Condition &ClientWhere, double CutOff,
                          int16_t Preview);

} // namespace PrintInvoiceModule
