// Print Ticket: the job saved, then its ticket printed on the printer of
// slot 0 (JobTicket).
#include "jobs/EditJob.h"
#include "jobs/JobOpeners.h"
#include "jobs/JobTicket.h"
#include "masterdata/DataCombo.h"
#include "platform/Dialogs.h"
#include "shared/CommandGuard.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cmath>

void EditJob::cmdPrintTicket_Click() {
    // The guard lives until the handler returns, so it covers the message box, the save and the
    // printing. A click that cannot enter does nothing.
    CommandGuard guard(m_commandRunning);
    if (!guard.Entered())
        return;
    if (!AreAllEntriesReadable())
        return;
    // A web job saved with an unmatched stop would lose that stop's address.
    if (!AreAllStopsClean()) {
        Dialogs::MsgBox(QStringLiteral("All stops must be cleaned before this job is saved!"));
        return;
    }
    // Abort starts as true, so the ticket is printed only when WriteChanges has expressly cleared
    // it.
    bool Abort = true;
    WriteChanges(Abort);
    if (Abort)
        return;
    PrintTicket();
    // The origin is read before the form unloads, and printing comes earlier still because
    // PrintTicket reads the form's controls. The opener is notified last, once the job is saved
    // and the editor unloaded.
    const int16_t from = static_cast<int16_t>(State.FromWhere());
    Form_Unload();
    JobOpeners::NotifyEditComplete(from);
}

// Takes the heading fields as they stand on the form, and the stops and the signature rule from
// the model and state.
void EditJob::PrintTicket() {
    JobTicket::TicketJob t;
    t.JobNumber = State.lblHoldJobNumber;
    t.Priority = cbPriority->currentText();
    t.CallInDate = txtCallInDate->text();
    t.CallInTime = txtCallInTime->text();
    t.DispatchDate = txtDispatchDate->text();
    t.DispatchTime = txtDispatchTime->text();
    t.Reference = txtReference->text();
    t.Courier = cbDriver->currentText();
    t.Requestor = txtRequester->text();
    t.SpecialInstructions = txtSpecialInstructions->toPlainText();
    t.Client = txtClient->toPlainText();
    // Walks the active stops in the model's order and ends at the first row number that is not
    // positive. Rounding guards the destination number against a fraction: 41.9999 becomes 42,
    // where a plain cast would give 41.
    for (int r = Model.FirstActiveStopRow(); r > 0; r = Model.NextActiveStopRow(r))
        t.Stops.push_back({static_cast<int32_t>(std::llround(Model.Stops.Number(r, Model.SC.DestinationID))),
                           Model.Stops.Text(r, Model.SC.FullAddress)});
    t.SignatureRequired = State.ClientIsAcceptedSigRequired;
    JobTicket::Print(t);
}
