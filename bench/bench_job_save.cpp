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
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void BM_SaveJobOneWorkstation(benchmark::State &state) {
    BenchFolder folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(JobWriter::Save(SampleJob::NewJob()).JobNumber);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveJobOneWorkstation)->Unit(benchmark::kMillisecond)->UseRealTime();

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
