// Saves per second of a new job with 3 stops and 4 line items (the stop
// serials, the job's serial and every change number taken from the
// counters included): by one workstation alone, and by four workstations
// (processes) saving into the same data folder at once.
#include "../tests/jobs/SampleJob.h"
#include "BenchFolder.h"
#include "BenchMain.h"
#include "ForkedWorkstations.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <tuple>

namespace {
void BM_SaveJobOneWorkstation(benchmark::State &state) {
    BenchFolder folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(JobWriter::Save(SampleJob::NewJob()).JobNumber);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveJobOneWorkstation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The job editor's save of a new job with 3 stops and 4 line items (its
// stop serials reserved beforehand, as the editor does while the job is
// typed) side by side with a plain SQLite transaction on one open
// connection that writes the same rows and its counter updates into the
// same two files. save_to_raw is the raw write's time over the save's: 1.0
// means the save costs no more than the bare write.
void BM_SaveJobAgainstRawWrite(benchmark::State &state) {
    BenchFolder folder;
    auto raw = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
    raw->Attach(KVTGlobals::DataPath + "ChgNums.kv3", "ChgNums");
    const QString bump = "UPDATE ChgNums.ChgNum SET ChangeNum = ChangeNum + ?, "
                         "SerialNum = SerialNum + ?, LEDateTime = ?, LEUserCode = ? "
                         "WHERE TableNum = ?";
    for (int16_t table : {101, 121, 122})
        MSAccessLayerShared::SetChangeCounter(table, 0, 1);
    int32_t next = 100000000;
    auto rawWrite = [&] {
        raw->Begin(true);
        const Value now = Value::Date(DayCount::Now()), user = Value::Text("S1");
        for (auto [table, changes, serials] :
             {std::tuple{101, 1, 1}, std::tuple{122, 3, 0}, std::tuple{121, 4, 4}})
            raw->Execute(bump, {Value::Long(changes), Value::Long(serials), now, user,
                                Value::Integer(int16_t(table))});
        const int32_t job = ++next;
        raw->Execute("INSERT INTO Job (SerialNumber, ChangeNumber, ClientNumber, DateTimeReceived, "
                     "ReleaseDateTime, Requestor, Reference, TotalAmt, CourierFee, "
                     "CashOnDelivery, CourierNumber, PriorityNumber, IsSpecialInstructions, "
                     "UnInvoiced, UnDone) VALUES (?, ?, 7, ?, ?, 'Mary', 'PO 1', 35, 4, 0, 0, 1, "
                     "0, -1, 15)",
                     {Value::Long(job), Value::Long(job), now, now});
        for (int i = 0; i < 3; ++i)
            raw->Execute("INSERT INTO JobStop (SerialNumber, ChangeNumber, JobNumber, "
                         "DestinationID, SortOrder, ContactPerson) VALUES (?, ?, ?, ?, ?, NULL)",
                         {Value::Long(++next), Value::Long(next), Value::Long(job),
                          Value::Long(11 + i), Value::Integer(int16_t(i + 1))});
        for (int i = 0; i < 4; ++i)
            raw->Execute("INSERT INTO JobLineItem (SerialNumber, ChangeNumber, JobNumber, "
                         "PricingMethod, Stop1, Stop2, SalesItemNumber, Name, Description, Rate, "
                         "Quantity, Amount, IsManualPrice, DriverNumber, DriverRate, "
                         "DriverRateType, DriverAmt, IsManualDriverAmt, IsTaxable, IsCredit, "
                         "SortOrder) VALUES (?, ?, ?, 1, 0, 0, 1, 'Fee', 'Fee', 10, 1, 10, 0, 3, "
                         "0.5, 2, 1, 0, 0, 0, ?)",
                         {Value::Long(++next), Value::Long(next), Value::Long(job),
                          Value::Integer(int16_t(i + 1))});
        raw->Commit();
    };
    using Clock = std::chrono::steady_clock;
    Clock::duration saving{}, writing{};
    for (auto _ : state) {
        state.PauseTiming();
        const JobWriter::JobRecord job = SampleJob::NewJob();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(JobWriter::Save(job).JobNumber);
        const auto t1 = Clock::now();
        rawWrite();
        const auto t2 = Clock::now();
        saving += t1 - t0;
        writing += t2 - t1;
    }
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["save_ms"] = std::chrono::duration<double, std::milli>(saving).count() / n;
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(writing).count() / n;
    state.counters["save_to_raw"] =
        saving.count() > 0 ? double(writing.count()) / double(saving.count()) : 0;
}
BENCHMARK(BM_SaveJobAgainstRawWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration: four processes save PerProcess jobs each at the same
// time. per_process is one workstation's rate.
void BM_SaveJobFourWorkstations(benchmark::State &state) {
    constexpr int Workstations = 4, PerProcess = 25;
    BenchFolder folder;
    for (auto _ : state) {
        if (!RunForkedWorkstations(Workstations, [] {
                for (int i = 0; i < PerProcess; ++i)
                    JobWriter::Save(SampleJob::NewJob());
            }))
            state.SkipWithError("a workstation failed");
    }
    state.SetItemsProcessed(state.iterations() * Workstations * PerProcess);
    state.counters["per_process"] =
        benchmark::Counter(double(state.iterations() * PerProcess), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveJobFourWorkstations)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::NoWindows);
}
