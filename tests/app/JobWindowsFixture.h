#pragma once
// What the tests that open the job editor through the program's wiring
// share: the linked database with job 11 stored (no requester yet, so the
// editor opens it in its requester box), and the wiring forgotten
// afterwards, so that no later test reaches a window that is gone.
#include "app/AppVars.h"
#include "app/DataSteps.h"
#include "app/KVTTargets.h"
#include "data/SqliteDb.h"
#include "jobs/JobOpeners.h"

namespace JobWindowsFixture {
inline void LinkAndStoreJobEleven(const QString &dataPath) {
    DataSteps::CreateLinkedDB(QString());
    SqliteDb::Open(dataPath + "Jobs.kv3")
        ->Exec("INSERT INTO Job (SerialNumber, UnDone, PriorityNumber, ChangeNumber) VALUES "
               "(11, 15, 1, 1)");
}

inline void ForgetJobWindowWiring() {
    KVTGlobals::MainForm = nullptr;
    KVTTargets::LoadEditJob = nullptr;
    JobOpeners::DispatchUpdateJob = nullptr;
    JobOpeners::DispatchEditJobComplete = nullptr;
    JobOpeners::SchedJobsUpdateJob = nullptr;
    JobOpeners::ExternalJobListLocalJobUpdated = nullptr;
}
} // namespace JobWindowsFixture
