#include "jobs/JobSaveFlow.h"
#include "data/RowChangeCheck.h"
#include "jobs/JobOpeners.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "shared/HeldFileWait.h"
#include "shared/MousePointer.h"

namespace JobSaveFlow {

SaveOutcome WriteChanges(JobSaveInput &in, JobStatusRule::ContactPersonRefusal &memory,
                         double now) {
    SaveOutcome out;
    if (in.Requester.isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("Requester's Name must be filled in."), Msg::Critical);
        out.refusal = Refusal::Requester;
        return out;
    }
    if (!in.ReferenceDone) {
        Dialogs::MsgBox(QStringLiteral("This Client requires a Reference Number for each Job."),
                        Msg::Critical);
        out.refusal = Refusal::Reference;
        return out;
    }
    const JobStatusRule::JobStatus status = JobStatusRule::Derive(in.Status);
    if (status.ContactPersonMissing && memory.Refuse(now, in.Job.JobNumber)) {
        Dialogs::MsgBox(
            QStringLiteral("This Client requires 'Contact Person' to be filled in for each Job."),
            Msg::Critical);
        out.refusal = Refusal::ContactPerson;
        return out;
    }
    out.Status = status.Status;
    in.Job.Status = status.Status;

    for (;;) {
        try {
            MousePointer::BusyCursor busy;
            FormUtilsShared::HeldFileWaitShown waitShown;
            // Run again whole should its commit be refused.
            HeldFile::RunWrite([&] { out.Saved = JobWriter::Save(in.Job); });
        } catch (const DataError &e) {
            // The save rolled back whole (a file held by another
            // workstation, say): the editor keeps the job for another try.
            Dialogs::MsgBox(HeldFile::NotSavedMessage(QStringLiteral("The job was not saved"), e),
                            Msg::OKOnly | Msg::Exclamation);
            out.refusal = Refusal::NotWritten;
            return out;
        }
        if (out.Saved.outcome != JobWriter::Outcome::ChangedElsewhere)
            break;
        // Asked after the rollback; a Yes overwrites what is stored now,
        // and asks again should yet another save come first.
        if (!RowChangeCheck::AskOverwrite(QStringLiteral("job"))) {
            out.refusal = Refusal::ChangedElsewhere;
            return out;
        }
        in.Job.LoadedChangeNumber = out.Saved.StoredChangeNumber;
    }
    // Every message comes after the commit (or the rollback).
    switch (out.Saved.outcome) {
    case JobWriter::Outcome::Saved:
        break;
    case JobWriter::Outcome::ExternalJobTaken:
        out.refusal = Refusal::LocalJobExists;
        // Yes leaves this editor, and what was typed in it, for the local
        // job: No is the default.
        out.OpenLocalJob = Dialogs::MsgBox(JobWriter::FailureMessage(in.Job, out.Saved),
                                           Msg::YesNo | Msg::DefaultButton2) == Msg::Yes;
        return out;
    default:
        out.refusal = Refusal::RowMissing;
        Dialogs::MsgBox(JobWriter::FailureMessage(in.Job, out.Saved));
        return out;
    }
    out.Abort = false;
    if (status.CODHold)
        Dialogs::MsgBox(QStringLiteral("This is a COD job.  Leaving on Dispatch Screen until "
                                       "payments are collected from Driver."),
                        Msg::Critical);
    if (out.Saved.NewRow)
        Dialogs::MsgBox((in.Job.IsScheduledJob
                             ? QStringLiteral("New Scheduled Job Serialnumber is ")
                             : QStringLiteral("New Job Serialnumber is ")) +
                        QString::number(out.Saved.JobNumber));
    if (out.Saved.ClearedInvoice != 0)
        Dialogs::MsgBox(QStringLiteral("You have cleared the 'Job is Invoiced' flag.  Be sure to "
                                       "reprint Invoice Number ") +
                        QString::number(out.Saved.ClearedInvoice));
    JobOpeners::Notify(in.FromWhere, out.Status, out.Saved, in.Job.ExternalJobNumber);
    return out;
}

} // namespace JobSaveFlow
