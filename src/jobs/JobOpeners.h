#pragma once
// How the job editor tells the window that opened it what it saved. The
// openers (the dispatch board, the scheduled-jobs list, the web job list)
// live in libraries above this one and set these hooks when the program
// starts; each is empty until then, and an empty hook is not called.
#include "jobs/JobWriter.h"
#include <QString>
#include <cstdint>
#include <functional>

namespace JobOpeners {

// Dispatch.UpdateJob (SerialNumber, Status, PriorityNumber, ReleaseDateTime,
// CourierNumber, IsSpecialInstructions, SpecialInstructions).
inline std::function<void(int32_t SerialNumber, int16_t Status, int32_t PriorityNumber,
                          double ReleaseDateTime, int32_t CourierNumber,
                          bool IsSpecialInstructions, const QString &SpecialInstructions)>
    DispatchUpdateJob;
// Dispatch.EditJobComplete (): after Accept or Print Ticket from the board.
inline std::function<void()> DispatchEditJobComplete;
// frmSchedJobs.UpdateJob (NewJob, SerialNumber, Reference, Active).
inline std::function<void(bool NewJob, int32_t SerialNumber, const QString &Reference,
                          bool Active)>
    SchedJobsUpdateJob;
// frmExternalJobList.LocalJobUpdated (ExternalJobNumber).
inline std::function<void(int32_t ExternalJobNumber)> ExternalJobListLocalJobUpdated;

// The opener codes (FromWhere) that get an answer.
enum : int16_t { FromDispatch = 1, FromSchedJobs = 11, FromExternalJobList = 21 };

// Tells the opener FromWhere of a save: the job's status (50 for a done
// job), the row as written, and for a web job its confirmation number.
void Notify(int16_t FromWhere, int16_t Status, const JobWriter::SaveResult &saved,
            int32_t ExternalJobNumber);
// After Accept or Print Ticket: the board starts its refresh.
void NotifyEditComplete(int16_t FromWhere);

} // namespace JobOpeners
