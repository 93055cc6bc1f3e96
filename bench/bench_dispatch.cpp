// The dispatch board at scale.
// (1) A background refresh that finds 10 changed jobs on a board of 2,000
//     open jobs, with a Job table of 10,000 rows and of 1,000,000 rows; the
//     counter refresh_1m_to_10k is the ratio of the two (the refresh's cost
//     must follow the changes, not the table).
// (2) The first load of 2,000 and of 20,000 open jobs, two stops each.
#include "WindowAccess.h"
#include "BenchMain.h"
#include "BoardFolder.h"
#include "dispatch/Dispatch.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
void WaitForRefresh(Dispatch *b) {
    while (b->RefreshRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The median time of `runs` refreshes that each find 10 changed jobs.
double MedianRefreshMs(int total, int runs) {
    BoardFolder folder(total, 2000);
    Dispatch::OpenFromMenu();
    Dispatch *b = WindowAccess::Instance<Dispatch>();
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
    Dispatch *b = WindowAccess::Instance<Dispatch>();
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
