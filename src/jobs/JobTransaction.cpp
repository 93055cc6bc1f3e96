#include "jobs/JobTransaction.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/OpenConnections.h"

DbPtr OpenJobFiles(bool withScheduledJobs) {
    DbPtr db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Jobs.kv3"));
    // Its reads outside a write (the daily run's list of scheduled jobs)
    // wait out a held file and name it.
    OpenConnections::WaitsOutHeldFiles(*db);
    if (withScheduledJobs)
        db->Attach(KVTGlobals::DataPath + QStringLiteral("SchdJobs.kv3"),
                   QStringLiteral("SchdJobs"));
    return db;
}

JobTransaction::JobTransaction(bool withScheduledJobs, bool withExternalJobs, bool withDefaults)
    : m_db(OpenJobFiles(withScheduledJobs)) {
    // Attached in the office's rank of files: Defaults.kv3 before
    // ExternalJobs.kv3.
    if (withDefaults)
        m_db->Attach(KVTGlobals::DataPath + QStringLiteral("Defaults.kv3"),
                     QStringLiteral("Defaults"));
    if (withExternalJobs)
        m_db->Attach(KVTGlobals::DataPath + QStringLiteral("ExternalJobs.kv3"),
                     QStringLiteral("ExternalJobs"));
    m_tx.emplace(*m_db, WithCounters{});
}

int32_t JobTransaction::ChangeNumbers(int16_t TableNum, int32_t Count) {
    return MSAccessLayerShared::TakeChangeNumbersIn(*m_db, TableNum, Count);
}

int32_t JobTransaction::SerialNumbers(int16_t TableNum, int32_t Count) {
    return MSAccessLayerShared::TakeSerialNumbersIn(*m_db, TableNum, Count);
}

void JobTransaction::Commit() {
    m_tx->Commit();
}
