// The daily run at scale: 1,000 scheduled jobs with 3 stops and 4 line
// items each turned into jobs (jobs per second), next to the job editor's
// save of the same job (saves per second) in the same run.
#include "../tests/jobs/SampleJob.h"
#include "BenchFolder.h"
#include "BenchMain.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "dispatch/ScheduledJobsModule.h"
#include "platform/Dialogs.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Stops, line items and the counter start below are all multiples of this, so changing it scales
// them together.
constexpr int Scheduled = 1000;

// 1,000 scheduled jobs for every day, each with 3 stops and 4 line items.
void PutScheduledJobs() {
    auto sched = SqliteDb::Open(KVTGlobals::DataPath + "SchdJobs.kv3");
    // ReleaseTime is a fraction of a day, 0.3125 being 7:30 in the morning; DayFlags 127 has all
    // seven low bits set.
    sched->Execute("INSERT INTO ScheduledJob (SerialNumber, ClientNumber, Active, Requestor, "
                   "ReleaseTime, Reference, TotalAmt, DayFlags, WeekFlags, PriorityNumber, "
                   "CourierNumber) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                   "n WHERE i < ?) SELECT i, 7, -1, 'Mary', 0.3125, 'PO ' || i, 35, 127, 1, 1, 0 "
                   "FROM n",
                   {Value::Long(Scheduled)});
    // The stops and line items go into Jobs.kv3, not SchdJobs.kv3, with the scheduled job's serial
    // number as JobNumber. Here i = 4 gives stop 5, the second stop of job 2.
    auto jobs = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
    jobs->Execute("INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "SELECT i + 1, i / 3 + 1, 11 + i % 3, i % 3 + 1 FROM n",
                  {Value::Long(3 * Scheduled - 1)});
    // Job j owns stops 3j - 2 to 3j, and its items alternate between first to second and second to
    // third stop. For i = 6 that is job 2, stops 4 to 5; for i = 7, stops 5 to 6.
    jobs->Execute("INSERT INTO JobLineItem (SerialNumber, JobNumber, SalesItemNumber, Name, "
                  "PricingMethod, Stop1, Stop2, Rate, Quantity, Amount, DriverNumber, SortOrder) "
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "SELECT i + 1, i / 4 + 1, 1, 'Service Fee', CASE WHEN i % 4 < 2 THEN 1 ELSE 2 "
                  "END, (i / 4) * 3 + 1 + i % 2, (i / 4) * 3 + 2 + i % 2, 10, 1, 10, 3, "
                  "i % 4 + 1 FROM n",
                  {Value::Long(4 * Scheduled - 1)});
    // 10,000 lies above the highest serial number inserted here, 4,000, so numbers counted up from
    // it do not meet these rows.
    for (int16_t table : {101, 121, 122})
        MSAccessLayerShared::SetChangeCounter(table, 10 * Scheduled, 2);
}

// Building the folder stays outside the timed loop. The rate counts the jobs reported as Added,
// not passes times 1,000, so a pass that adds fewer jobs lowers it.
void BM_DailyRunThousandJobs(benchmark::State &state) {
    BenchFolder folder;
    PutScheduledJobs();
    int added = 0;
    for (auto _ : state)
        added += ScheduledJobsModule::AddRunsForDay(QDate::currentDate()).Added;
    state.SetItemsProcessed(added);
    state.counters["jobs_per_second"] =
        benchmark::Counter(double(added), benchmark::Counter::kIsRate);
}
// Wall time is used so that waiting for the disk counts, which CPU time would leave out.
BENCHMARK(BM_DailyRunThousandJobs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The job editor's save of the same job (3 stops, 4 line items).
void BM_EditorSaveSameJob(benchmark::State &state) {
    BenchFolder folder;
    // NewJob runs inside the loop, so each save gets a newly built job and the time includes
    // building it.
    for (auto _ : state)
        benchmark::DoNotOptimize(JobWriter::Save(SampleJob::NewJob()).JobNumber);
    state.counters["saves_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EditorSaveSameJob)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::NoWindows);
}
