// The lists filled while window events run, with 1,000 and with 20,000
// rows: each window's own load, a first load (its columns not fitted yet)
// and a load again while it is open (its columns fitted, so every change
// asks for a refit). Each time includes the refit the load leaves queued.
//
// Counters: the times of each load, per_row_20000_to_1000 (the cost of a
// row at 20,000 over its cost at 1,000, the worse of the two loads: at most
// 1.5) and again_to_first (a load again over the first, the worse of the
// two sizes: at most 2).
//
// Mark Invoices Paid lets events run every 15 rows as it counts; the grid
// filled row by row with events every 15 rows and no fill marked (as a
// list fed one entry at a time, the web status history) shows the grid's
// own refit alone.
#include "BenchMain.h"
#include "BoardFolder.h"
#include "PaymentsFolder.h"
#include "accounting/Markpaid.h"
#include "accounting/RecordPayments.h"
#include "accounting/frmInvoiceList.h"
#include "masterdata/GetAny.h"
#include "masterdata/GetAnySearch.h"
#include "masterdata/LookupList.h"
#include "platform/Grid.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

namespace {
constexpr int Few = 1000, Many = 20000;

struct Loads {
    double first = 0, again = 0; // milliseconds
};

// A load and what it left queued (the refit at its end).
double Ms(const std::function<void()> &load) {
    QElapsedTimer t;
    t.start();
    load();
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

void Closed(QWidget *w) {
    if (w)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Client names of a usual length: with them the list needs more than its
// width, so its names wrap.
QString FirmName(int client) {
    return "Northgate Medical Supply " + QString::number(client);
}

Loads MarkInvoicesPaid(int rows, benchmark::State &state) {
    PaymentsFolder folder(rows, 1000, FirmName);
    Loads l;
    l.first = Ms([] { KVTGeneral::RecordPayments(1); });
    l.again = Ms([] { KVTGeneral::RecordPayments(1); });
    if (Markpaid::Current()->vsFlexGrid1->Rows() != rows + 1)
        state.SkipWithError("not every invoice listed");
    Closed(Markpaid::Current());
    return l;
}

Loads InvoiceList(int rows, benchmark::State &state) {
    PaymentsFolder folder(rows, 1000, FirmName);
    Loads l;
    l.first = Ms([] { frmInvoiceList::Launch("", "", "", "", -1, -1); });
    l.again = Ms([] { frmInvoiceList::Current()->LoadInvoiceList(); });
    if (frmInvoiceList::Current()->vsfgInvoices->Rows() != rows + 1)
        state.SkipWithError("not every invoice listed");
    Closed(frmInvoiceList::Current());
    return l;
}

Loads JobLookup(int rows, benchmark::State &state) {
    BoardFolder folder(rows, rows);
    const double today = DayCount::Today();
    Loads l;
    l.first = Ms([today] { LookupList::StartLookupByDateReleased(today - 1, today); });
    l.again = Ms([today] { LookupList::StartLookupByDateReleased(today - 1, today); });
    if (LookupList::Current()->vsfgJobs->Rows() != rows + 1)
        state.SkipWithError("not every job listed");
    Closed(LookupList::Current());
    return l;
}

Loads DispatchBoard(int rows, benchmark::State &state) {
    BoardFolder folder(rows, rows);
    Dispatch::OpenFromMenu();
    Dispatch *b = Dispatch::Instance();
    b->tmrRefreshChanges->stop();
    Loads l;
    // Opening loaded the board once: its first load is that one again.
    l.first = Ms([b] { b->LoadAllJobsNotDone(); });
    b->tmrRefreshChanges->stop();
    l.again = Ms([b] { b->LoadAllJobsNotDone(); });
    b->tmrRefreshChanges->stop();
    if (b->vsfgJobs->Rows() != rows + 1)
        state.SkipWithError("not every job listed");
    return l;
}

// The search list of the lookups and of the reports' client choice.
Loads ClientSearch(int rows, benchmark::State &state) {
    PaymentsFolder folder(0, rows, FirmName);
    GetAny *w = GetAny::Instance(true);
    w->SetRequest({GetAnySearch::ClientTable, 2, 0});
    w->show();
    w->Text1[0]->setText("North");
    Loads l;
    l.first = Ms([w] { w->FillGAList(); });
    l.again = Ms([w] { w->FillGAList(); });
    if (w->vsFlexGrid1->Rows() != rows + 1)
        state.SkipWithError("not every client listed");
    Closed(w);
    return l;
}

// A grid of fitted columns fed a row at a time, events running every 15
// rows, with no fill marked.
Loads GridFedRowByRow(int rows, benchmark::State &) {
    QWidget window;
    window.resize(700, 400);
    Grid grid(&window);
    grid.resize(680, 380);
    grid.SetCols(7);
    grid.SetRows(1);
    const QStringList headings = {"Date", "Time", "Sent", "Secs", "Got", "Secs", "Status"};
    for (int c = 0; c < 7; ++c)
        grid.SetTextMatrix(0, c, headings[c]);
    window.show();
    grid.AutoSize(0, 6);
    auto feed = [&grid, rows] {
        grid.SetRows(1);
        for (int r = 1; r <= rows; ++r) {
            grid.AddItem("12/16/2026\t22:22:" + QString::number(r % 60) + "\t" +
                         QString::number(r) + "\t0.25\t" + QString::number(r % 7) +
                         "\t0.50\tUploaded changes of job " + QString::number(r));
            if (r % 15 == 0)
                QCoreApplication::processEvents();
        }
    };
    Loads l;
    l.first = Ms(feed);
    l.again = Ms(feed);
    return l;
}

void BM_Fill(benchmark::State &state, Loads (*loadsAt)(int, benchmark::State &)) {
    Loads few, many;
    for (auto _ : state) {
        few = loadsAt(Few, state);
        many = loadsAt(Many, state);
        state.SetIterationTime((few.first + few.again + many.first + many.again) / 1000.0);
    }
    state.counters["first_1000_ms"] = few.first;
    state.counters["again_1000_ms"] = few.again;
    state.counters["first_20000_ms"] = many.first;
    state.counters["again_20000_ms"] = many.again;
    const double perRow = double(Few) / double(Many);
    state.counters["per_row_20000_to_1000"] =
        std::max(many.first / few.first, many.again / few.again) * perRow;
    state.counters["again_to_first"] = std::max(few.again / few.first, many.again / many.first);
}

#define FILL_BENCHMARK(name, loads)                                                                \
    BENCHMARK_CAPTURE(BM_Fill, name, loads)                                                        \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(1)

FILL_BENCHMARK(MarkInvoicesPaid, MarkInvoicesPaid);
FILL_BENCHMARK(InvoiceList, InvoiceList);
FILL_BENCHMARK(JobLookup, JobLookup);
FILL_BENCHMARK(DispatchBoard, DispatchBoard);
FILL_BENCHMARK(ClientSearch, ClientSearch);
FILL_BENCHMARK(GridFedRowByRow, GridFedRowByRow);
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::Windows);
}
