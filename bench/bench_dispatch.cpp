// The dispatch board at scale.
// (1) A background refresh that finds 10 changed jobs on a board of 2,000
//     open jobs, with a Job table of 10,000 rows and of 1,000,000 rows; the
//     counter refresh_1m_to_10k is the ratio of the two (the refresh's cost
//     must follow the changes, not the table).
// (2) The first load of 2,000 and of 20,000 open jobs, two stops each.
#include "BenchMain.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "dispatch/Dispatch.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Seams.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// A data folder and program folder whose Job table holds `total` rows, the
// first `open` of them not done, each open job with two stops.
struct BoardFolder {
    QTemporaryDir dir;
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
        jobs->Execute(
            "INSERT INTO Job (SerialNumber, ClientNumber, UnDone, PriorityNumber, "
            "ReleaseDateTime, CourierNumber, ChangeNumber) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "SELECT i, 7, CASE WHEN i <= ? THEN 15 ELSE NULL END, 8, ? - (i % 300) / 1440.0, "
            "i % 3, i FROM n",
            {Value::Long(total), Value::Long(open), Value::Date(now)});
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
    ~BoardFolder() {
        if (Dispatch *b = Dispatch::Instance())
            b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
        MSAccessLayerShared::CloseAllDatabases();
    }
    // Another workstation saves `count` of the open jobs.
    void ChangeJobs(int count) {
        auto jobs = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
        jobs->Exec("BEGIN");
        for (int k = 0; k < count; ++k)
            jobs->Execute(
                "UPDATE Job SET ChangeNumber = ?, CourierNumber = ? WHERE SerialNumber = ?",
                {Value::Long(++nextChange), Value::Long(nextChange % 5),
                 Value::Long(1 + (nextChange * 7) % 2000)});
        jobs->Exec("COMMIT");
    }
};

void WaitForRefresh(Dispatch *b) {
    while (b->RefreshRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The median time of `runs` refreshes that each find 10 changed jobs.
double MedianRefreshMs(int total, int runs) {
    BoardFolder folder(total, 2000);
    Dispatch::OpenFromMenu();
    Dispatch *b = Dispatch::Instance();
    b->tmrRefreshChanges->stop();
    b->StartBackGroundRefresh(); // the board's own connection opened once
    WaitForRefresh(b);
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        folder.ChangeJobs(10);
        QElapsedTimer t;
        t.start();
        b->StartBackGroundRefresh();
        WaitForRefresh(b);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (b->lblActivityBanner->text() != "Checked 10 records, updated 10.")
            std::fprintf(stderr, "unexpected: %s\n", qPrintable(b->lblActivityBanner->text()));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void BM_RefreshTenChangedJobs(benchmark::State &state) {
    double small = 0, large = 0;
    for (auto _ : state) {
        small = MedianRefreshMs(10000, 30);
        large = MedianRefreshMs(1000000, 30);
        state.SetIterationTime((small + large) / 1000.0);
    }
    state.counters["refresh_10k_ms"] = small;
    state.counters["refresh_1m_ms"] = large;
    state.counters["refresh_1m_to_10k"] = large / small;
}
BENCHMARK(BM_RefreshTenChangedJobs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_FirstLoad(benchmark::State &state) {
    const int open = int(state.range(0));
    BoardFolder folder(open, open);
    Dispatch::OpenFromMenu();
    Dispatch *b = Dispatch::Instance();
    for (auto _ : state) {
        b->LoadAllJobsNotDone();
        b->tmrRefreshChanges->stop();
    }
    state.counters["rows"] = double(b->vsfgJobs->rowCount());
    state.SetItemsProcessed(state.iterations() * open);
}
BENCHMARK(BM_FirstLoad)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::Windows);
}
