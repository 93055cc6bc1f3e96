// Dispatch Page and Job Acknowledged: the page for the courier handed to
// the pager-file writer (PagerMessage), and the moments of the page and its
// acknowledgement, which the job status of the next save reads.
#include "jobs/EditJob.h"
#include "jobs/PagerMessage.h"
#include "masterdata/DataCombo.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/CommandGuard.h"
#include "shared/FormUtilsShared.h"
#include "shared/SharedFormats.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

void EditJob::cmdDispatchPage_Click() {
    CommandGuard guard(m_commandRunning);
    if (!guard.Entered())
        return;
    FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Writing Pager File"));
    PagerMessage::PagerJob job;
    for (int r = Model.FirstActiveStopRow(); r > 0; r = Model.NextActiveStopRow(r))
        job.StopAddresses << Model.Stops.Text(r, Model.SC.FullAddress);
    job.SpecialInstructions = txtSpecialInstructions->toPlainText();
    job.JobNumber = State.lblHoldJobNumber;
    job.Driver = cbDriver->currentText();
    job.Requester = txtRequester->text();
    job.Reference = txtReference->text();
    job.Priority = cbPriority->currentText();
    bool cancelled = false;
    FormUtilsShared::CheckWaitCancel(cancelled);
    if (!cancelled && PagerMessage::Send(job)) {
        State.lblHoldDTPaged = SharedFormats::GeneralDate(DayCount::Now());
        Dialogs::MsgBox(QStringLiteral("Pager file was built, Job paged to Driver"));
        JobChangedWhenNotLoading();
        cmdAccept->setFocus();
    }
}

void EditJob::cmdJobAcknowledged_Click() {
    State.lblHoldDTAcknowledged = SharedFormats::GeneralDate(DayCount::Now());
    Dialogs::MsgBox(QStringLiteral("Marked Job as 'Page Acknowledged'"));
    JobChangedWhenNotLoading();
    cmdAccept->setFocus();
}
