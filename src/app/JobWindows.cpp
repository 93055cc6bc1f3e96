/*
 * Sets the job editor as the target of KVTTargets::LoadEditJob and wires its hooks, then refreshes
 * the menu entries.
 */
#include "app/JobWindows.h"
#include "app/KVTMenu.h"
#include "app/KVTTargets.h"
#include "jobs/EditJob.h"

namespace JobWindows {

void Wire(KVTMenu &menu) {
    KVTTargets::LoadEditJob = [](int32_t serial, int16_t fromWhere, int16_t mode) {
        EditJob::Launch(serial, fromWhere, mode);
    };
    EditJobWiring::Wire();
    menu.RefreshMenuEntries();
}

} // namespace JobWindows
