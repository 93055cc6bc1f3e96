// Pages per second of one invoice of 500 jobs (3 stops and 4 line items
// each) laid out and written to a PDF file (the stops and line items read,
// no preview), on a data folder of 1,000,000 jobs.
#include "BenchMain.h"
#include "InvoiceBench.h"
#include "accounting/PrintInvoiceCreate.h"
#include "shared/SharedVars.h"
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {
void BM_InvoiceOf500JobsToPdf(benchmark::State &state) {
    // The 500 jobs of the one client are taken off the filler count, so the folder still totals
    // 1,000,000. It is built once, ahead of the timed loop.
    InvoiceBench::Folder folder(1000000 - 500, 1, 500);
    using namespace PrintInvoiceModule;
    const SqliteResult clientRows =
        LinkedConnection().Query("SELECT * FROM Client WHERE SerialNumber = 1");
    const InvoiceClient client = ClientFromRow(clientRows, 0);
    // Client and jobs are read before the loop, so neither query is part of the measured time.
    const std::vector<InvoiceJob> jobs =
        InvoiceJobSelection(1, CutOffOf(InvoiceBench::Thru), false);
    InvoiceTexts texts;
    texts.DocName = "KVT Invoice 2026000001";
    texts.HeaderLeft = "Inv #2026000001";
    texts.HeaderTitle = "INVOICE";
    texts.FooterLeft = client.FirmName + " Invoice";
    texts.PeriodText = "This Invoice includes Completed Jobs delivered on or before 3/7/2026.";
    int pages = 0;
    {
        // A separate layout, done once and untimed, supplies the page count, since the timed call
        // hands back only a total and a cancelled flag. A cancelled layout counts as 0 pages,
        // which makes the rate 0 too.
        PrintDocument doc(std::make_unique<PainterMetrics>());
        pages =
            LayOutInvoice(doc, client, jobs, {}, texts, ReadInvoiceDetails(jobs), nullptr).Cancelled
                ? 0
                : doc.PageCount();
    }
    for (auto _ : state) {
        Currency total;
        bool cancelled = false;
        PrintInvoice(client, jobs, {}, texts, false, total, cancelled);
        // Success is read from this global, not from the call's out parameters.
        if (!KVTGlobals::InvoicePrinted)
            state.SkipWithError("the invoice was not written");
    }
    state.counters["pages"] = pages;
    // The library divides by the elapsed time: 40 pages over 10 passes in 4 seconds would show
    // 100.
    state.counters["pages_per_second"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InvoiceOf500JobsToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::Windows, BenchBoxes::OwnInstall);
}
