#include "jobs/JobTransaction.h"
#include "data/DataGlobals.h"

DbPtr OpenJobFiles(bool withScheduledJobs) {
    DbPtr db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Jobs.kv3"));
    if (withScheduledJobs)
        db->Attach(KVTGlobals::DataPath + QStringLiteral("SchdJobs.kv3"), QStringLiteral("SchdJobs"));
    return db;
}

JobTransaction::JobTransaction(bool withScheduledJobs) : m_db(OpenJobFiles(withScheduledJobs)) {
    m_db->Begin(true);
}

JobTransaction::~JobTransaction() {
    if (m_done || !m_db->IsOpen())
        return;
    try {
        m_db->Rollback();
    } catch (...) {
    }
}

void JobTransaction::Commit() {
    m_db->Commit();
    m_done = true;
}
