/*
 * Fills temporary data files with a job board of a chosen size, then acts as another workstation
 * changing it. The constructor sets process-wide paths and lets SQLite generate the rows;
 * ChangeJobs later updates jobs in the same Jobs.kv3. The destructor closes window and connections
 * before the folder is removed. Because the paths are global, two such folders cannot be in use at
 * once.
 */
#pragma once
// A data folder and program folder for the job list benchmarks.
#include "WindowAccess.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "dispatch/Dispatch.h"
#include "platform/Seams.h"
#include "platform/Value.h"
#include <QCoreApplication>
#include <QTemporaryDir>

// A data folder and program folder whose Job table holds `total` rows, the
// first `open` of them not done, each open job with two stops.
struct BoardFolder {
    QTemporaryDir dir;
    // The last change number used. The jobs start with 1 to total, so the first later change gets
    // total + 1, above all stored ones.
    int32_t nextChange;

    BoardFolder(int total, int open) : nextChange(total) {
        KVTGlobals::DataPath = dir.path() + "/";
        KVTGlobals::DbUserName = "S1";
        Seams::SetProgramFolder(dir.path());
        MSAccessLayerShared::InitDataLayer();
        MSAccessLayerKVT::CreateWorkspaces();
        DBDefinition::CreateDatabasesAt(KVTGlobals::DataPath);
        CreateDBs::CreateLinkedDB(QString());
        const double now = DayCount::Now();
        auto jobs = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
        jobs->Exec("BEGIN");
        // Job i is released i % 300 minutes before now; 1440.0 keeps the division fractional,
        // where integers would give 0.
        jobs->Execute(
            "INSERT INTO Job (SerialNumber, ClientNumber, UnDone, PriorityNumber, "
            "ReleaseDateTime, CourierNumber, ChangeNumber) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT i, 7, CASE WHEN i <= ? THEN 15 ELSE NULL END, 8, ? - (i % 300) / 1440.0, "
            "i % 3, i FROM n",
            {Value::Long(total), Value::Long(open), Value::Date(now)});
        // Job i owns stops 2i - 1 and 2i, so job 5 has stops 9 and 10.
        jobs->Execute("INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "SELECT 2 * i - 1, i, 1001, 1 FROM n UNION ALL "
                      "SELECT 2 * i, i, 2001, 2 FROM n",
                      {Value::Long(open)});
        jobs->Exec("COMMIT");
        SqliteDb::Open(KVTGlobals::DataPath + "Dests.kv3")
            ->Exec("INSERT INTO Destination (SerialNumber, IDSequence, FullName, Addr1, City) "
                   "VALUES (1, 1001, 'Alpha Corp', '1 Main St', 'Springfield'), "
                   "(2, 2001, 'Beta Labs', '9 Runway Rd', 'Springfield')");
        SqliteDb::Open(KVTGlobals::DataPath + "Prices.kv3")
            ->Exec("INSERT INTO Priority (SerialNumber, Name, Code, ListOrder, DispatchBy, WarnBy, "
                   "DoneBy) VALUES (8, 'Hot', 'HOT', 1, 30.0/1440, 60.0/1440, 120.0/1440)");
    }
    // The window goes first, while the connections are still open; it is skipped if no board was
    // opened. Deferred deletions are delivered here without waiting for an event loop.
    ~BoardFolder() {
        if (Dispatch *b = WindowAccess::Instance<Dispatch>())
            b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
        MSAccessLayerShared::CloseAllDatabases();
    }
    // Another workstation saves `count` of the open jobs.
    void ChangeJobs(int count) {
        auto jobs = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
        jobs->Exec("BEGIN");
        // After 10,000 jobs the first change hits job 1 + 70007 % 2000 = 8 and the next job 15;
        // steps of 7 repeat no job within 2,000 changes. Braces evaluate left to right, so
        // ++nextChange takes effect before the other values are computed. The fixed 2000 needs a
        // folder with at least that many open jobs.
        for (int k = 0; k < count; ++k)
            jobs->Execute(
                "UPDATE Job SET ChangeNumber = ?, CourierNumber = ? WHERE SerialNumber = ?",
                {Value::Long(++nextChange), Value::Long(nextChange % 5),
                 Value::Long(1 + (nextChange * 7) % 2000)});
        jobs->Exec("COMMIT");
    }
};
