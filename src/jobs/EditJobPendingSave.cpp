// Accept, the save, the required marks and checks, erase, web intake, the
// ticket, the pager buttons and the opener's notification: placeholders
// until those parts of the editor are written. Each does nothing; the
// checks let everything pass and the save writes nothing.
#include "jobs/EditJob.h"
#include "shared/SharedField.h"

void EditJob::cmdAccept_Click() {}
void EditJob::WriteChanges(bool &Abort) {
    Abort = true;
}
bool EditJob::AreAllStopsClean() {
    return true;
}
bool EditJob::HasHistoricData() {
    return false;
}
bool EditJob::HistoricDataAbort() {
    return false;
}
bool EditJob::IsReferenceDone() {
    return true;
}
bool EditJob::IsContactPersonDone() {
    return true;
}
void EditJob::UpdateReferenceRequiredIndication() {}
void EditJob::UpdateDateTimeArrivedRequiredIndication() {}
void EditJob::UpdateContactPersonRequiredIndication() {}
void EditJob::DetermineDateTimeDropped(IField &) {}
void EditJob::WriteChangedJobStops(int32_t &, bool &) {}
void EditJob::WriteChangedLineItems(int32_t &, bool &) {}
void EditJob::OpenerNotification() {}
void EditJob::cmdErase_Click() {}
void EditJob::EraseJob(const QString &, int32_t &InvoiceNumber) {
    InvoiceNumber = 0;
}
void EditJob::FillExternalJob(int32_t, bool &Success, bool) {
    Success = false;
}
void EditJob::cmdPrintTicket_Click() {}
void EditJob::PrintTicket() {}
void EditJob::cmdDispatchPage_Click() {}
void EditJob::cmdJobAcknowledged_Click() {}
