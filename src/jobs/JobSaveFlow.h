#pragma once
// The job editor's save (Accept, Print Ticket) as a sequence the window
// runs: the checks that can refuse it, the job's status, the write of all
// its rows, and the messages and the opener's answer after the commit. The
// window gathers its contents into JobSaveInput; nothing here touches a
// widget (but the wait window, shown only while a file held by another
// workstation is waited for), so tests drive a whole save with scripted
// message boxes.
#include "jobs/JobStatusRule.h"
#include "jobs/JobWriter.h"
#include <QString>
#include <cstdint>

namespace JobSaveFlow {

struct JobSaveInput {
    QString Requester; // the requester box, untrimmed
    bool ReferenceDone = true;
    JobStatusRule::JobStatusInputs Status;
    JobWriter::JobRecord Job; // Status is set by the save
    int16_t FromWhere = 0;
};

enum class Refusal {
    None,
    Requester,        // the requester box gets the focus (when enabled)
    Reference,        // the reference box gets the focus
    ContactPerson,    // refused once; an immediate second Accept saves
    RowMissing,       // a row was gone: nothing was written
    LocalJobExists,   // the web job was taken in elsewhere
    ChangedElsewhere, // saved on another workstation meanwhile; not overwritten
    NotWritten,       // a data error (a file held elsewhere): nothing was written
};

struct SaveOutcome {
    bool Abort = true;
    Refusal refusal = Refusal::None;
    int16_t Status = JobStatusRule::Entered;
    JobWriter::SaveResult Saved;
    // The web job was taken in elsewhere and the user wants that job
    // opened instead (LocalJob).
    bool OpenLocalJob = false;
};

// EditJob.WriteChanges: Abort is false once the job and all its rows are
// written. now is the moment of the save (a day count).
SaveOutcome WriteChanges(JobSaveInput &in, JobStatusRule::ContactPersonRefusal &memory, double now);

} // namespace JobSaveFlow
