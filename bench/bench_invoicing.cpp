// The invoicing run straight to PDF files (no preview) over 200 clients
// with 25 done jobs each, in invoices per second, on a data folder of
// 1,000,000 jobs; and the billable-job query of one client on 10,000 and on
// 1,000,000 jobs (the ratio of the two shows the query goes by an index).
#include "BenchMain.h"
#include "InvoiceBench.h"
#include "accounting/PrintInvoiceCreate.h"
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {
constexpr int Clients = 200, JobsEach = 25;

void BM_InvoicingRun200Clients(benchmark::State &state) {
    InvoiceBench::Folder folder(1000000 - Clients * JobsEach, Clients, JobsEach);
    for (auto _ : state) {
        const auto run = PrintInvoiceModule::CreateInvoices(
            {}, PrintInvoiceModule::CutOffOf(InvoiceBench::Thru), 0);
        if (run.Recorded != Clients)
            state.SkipWithError("not every invoice was recorded");
        state.PauseTiming();
        // Back to billable for the next pass.
        auto jobs = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
        jobs->Exec("UPDATE Job SET UnInvoiced = -1, InvoiceNumber = NULL "
                   "WHERE SerialNumber >= 2026000001");
        SqliteDb::Open(KVTGlobals::DataPath + "Invoices.kv3")->Exec("DELETE FROM Invoice");
        state.ResumeTiming();
    }
    state.counters["invoices_per_second"] = benchmark::Counter(
        double(Clients) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InvoicingRun200Clients)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

// One client's billable jobs (25) among Arg jobs.
void BM_BillableJobQuery(benchmark::State &state) {
    InvoiceBench::Folder folder(state.range(0) - Clients * JobsEach, Clients, JobsEach);
    for (auto _ : state) {
        const auto jobs = PrintInvoiceModule::InvoiceJobSelection(
            100, PrintInvoiceModule::CutOffOf(InvoiceBench::Thru), true);
        if (jobs.size() != JobsEach)
            state.SkipWithError("wrong number of jobs");
        benchmark::DoNotOptimize(jobs.data());
    }
}
BENCHMARK(BM_BillableJobQuery)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::Windows, BenchBoxes::OwnInstall);
}
