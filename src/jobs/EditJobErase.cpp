// Erasing the job shown in erase mode: its row and every row of it blanked
// in one transaction (JobEraser).
#include "jobs/EditJob.h"
#include "jobs/JobEraser.h"
#include "platform/Value.h"
#include "shared/CommandGuard.h"
#include "shared/SHARED_FieldUtilities.h"

void EditJob::cmdErase_Click() {
    CommandGuard guard(m_commandRunning);
    if (!guard.Entered())
        return;
    const bool invoiced = SHARED_FieldUtilities::CheckValue(chkJobHasBeenInvoiced) == 1;
    if (JobEraser::ConfirmAndErase(State.lblHoldJobToErase, invoiced, DayCount::Today()))
        Form_Unload();
}

