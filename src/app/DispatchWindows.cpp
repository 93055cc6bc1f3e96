/*
 * Joins the dispatch board, the scheduled jobs and the external job list to the menu and a command
 * word, and hands the job editor the functions through which it reports back to them.
 */
#include "app/DispatchWindows.h"
#include "app/AppVars.h"
#include "app/KVTMenu.h"
#include "app/KVTGeneral.h"
#include "dispatch/Dispatch.h"
#include "dispatch/ScheduledJobsModule.h"
#include "dispatch/frmExternalJobList.h"
#include "dispatch/frmSchedJobs.h"
#include "jobs/JobOpeners.h"

namespace DispatchWindows {

void Wire(KVTMenu &menu) {
    // Read through a function at each call, so a switch set later in the session still reaches the
    // board.
    Dispatch::ShortCycle = [] { return KVTGlobals::ShortCycle; };
    // An answer that arrives after the board was closed changes nothing.
    JobOpeners::DispatchUpdateJob = &Dispatch::UpdateOpenBoard;
    JobOpeners::DispatchEditJobComplete = &Dispatch::CompleteOpenBoardsEdit;
    JobOpeners::SchedJobsUpdateJob = &frmSchedJobs::UpdateJob;
    JobOpeners::ExternalJobListLocalJobUpdated = &frmExternalJobList::LocalJobUpdated;
    menu.WireMenuEntry(10, 40, &ScheduledJobsModule::AddScheduledRunsForDay);
    menu.WireMenuEntry(10, 43, &frmSchedJobs::LoadJobs);
    menu.WireMenuEntry(10, 50, &Dispatch::OpenFromMenu);
    menu.WireMenuEntry(10, 55, &frmExternalJobList::ShowList);
    KVTGeneral::WireSpecialFunction("SHOWEXTERNALJOBS", &frmExternalJobList::ShowList);
}

} // namespace DispatchWindows
