// Numbers taken per second from ChgNums.kv3: by one workstation alone, and
// by each of four workstations (processes) taking from the same counter.
#include "BenchFolder.h"
#include "BenchMain.h"
#include "ForkedWorkstations.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void BM_TakeOneWorkstation(benchmark::State &state) {
    BenchFolder folder(BenchFolder::Files::CountersOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(MSAccessLayerShared::GetNextChangeNumber(105));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TakeOneWorkstation)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Each iteration: four processes take PerProcess numbers each from one
// counter at the same time. per_process is one workstation's rate.
void BM_TakeFourWorkstations(benchmark::State &state) {
    constexpr int Workstations = 4, PerProcess = 250;
    BenchFolder folder(BenchFolder::Files::CountersOnly);
    for (auto _ : state) {
        if (!RunForkedWorkstations(Workstations, [] {
                for (int i = 0; i < PerProcess; ++i)
                    MSAccessLayerShared::GetNextChangeNumber(105);
            }))
            state.SkipWithError("a workstation failed");
    }
    state.SetItemsProcessed(state.iterations() * Workstations * PerProcess);
    state.counters["per_process"] =
        benchmark::Counter(double(state.iterations() * PerProcess), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TakeFourWorkstations)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::NoWindows);
}
