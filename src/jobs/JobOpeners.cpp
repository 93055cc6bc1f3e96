/*
 * Passes the outcome of a save on to the hook that belongs to the opener's code. Each hook is
 * tested before its call, so an opener that has not set one is skipped.
 */
#include "jobs/JobOpeners.h"

namespace JobOpeners {

void Notify(int16_t FromWhere, int16_t Status, const JobWriter::SaveResult &saved,
            int32_t ExternalJobNumber) {
    switch (FromWhere) {
    case FromDispatch:
        if (DispatchUpdateJob)
            DispatchUpdateJob(saved.JobNumber, Status, saved.PriorityNumber, saved.ReleaseDateTime,
                              saved.CourierNumber, saved.IsSpecialInstructions, saved.SpecialInst);
        break;
    case FromSchedJobs:
        if (SchedJobsUpdateJob)
            SchedJobsUpdateJob(saved.NewRow, saved.JobNumber, saved.Reference, saved.Active);
        break;
    case FromExternalJobList:
        if (ExternalJobListLocalJobUpdated)
            ExternalJobListLocalJobUpdated(ExternalJobNumber);
        break;
    // Other opener codes expect no answer, so the save ends quietly for them.
    default:
        break;
    }
}

void NotifyEditComplete(int16_t FromWhere) {
    if (FromWhere == FromDispatch && DispatchEditJobComplete)
        DispatchEditJobComplete();
}

} // namespace JobOpeners
