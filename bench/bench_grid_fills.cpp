// The lists filled while window events run, with 1,000 and with 20,000
// rows: each window's own load, a first load (its columns not fitted yet)
// and a load again while it is open (its columns fitted, so every change
// asks for a refit). Each time includes the refit the load leaves queued.
//
// Counters: the times of the two loads, again_to_first (a load again over
// the first: at most 2) and, when the list ran with 1,000 rows first,
// per_row_to_1000 (the cost of a row over its cost at 1,000, the worse of
// the two loads: at most 1.5). Mark Invoices Paid also runs with 2,000 and
// 5,000 rows, and with short client names that never wrap.
//
// Mark Invoices Paid lets events run every 15 rows as it counts; the grid
// filled row by row with events every 15 rows and no fill marked (as a
// list fed one entry at a time, the web status history) shows the grid's
// own refit alone.
#include "WindowAccess.h"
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
#include <map>
#include <memory>
#include <string>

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

// A list's window: its first load (the window opened for it), its load
// again, its grid, its closing.
struct List {
    std::function<void()> first, again;
    std::function<Grid *()> grid;
    std::function<void()> close;
};

// The quickest of three rounds, each a first load and a load again: the
// first round also pays what the process does once (fonts, styles).
Loads Rounds(const List &list, int rows, benchmark::State &state) {
    Loads best{1e300, 1e300};
    for (int round = 0; round < 3; ++round) {
        best.first = std::min(best.first, Ms(list.first));
        best.again = std::min(best.again, Ms(list.again));
        if (list.grid()->Rows() != rows + 1)
            state.SkipWithError("not every row listed");
        list.close();
    }
    return best;
}

// Client names of a usual length: with them the list needs more than its
// width, so its names wrap.
QString FirmName(int client) {
    return "Northgate Medical Supply " + QString::number(client);
}

Loads MarkInvoicesPaidNamed(int rows, benchmark::State &state,
                            const std::function<QString(int)> &firmName) {
    PaymentsFolder folder(rows, 1000, firmName);
    const auto load = [] { KVTGeneral::RecordPayments(1); };
    return Rounds({load, load, [] { return WindowAccess::Current<Markpaid>()->vsFlexGrid1; },
                   [] { Closed(WindowAccess::Current<Markpaid>()); }},
                  rows, state);
}

Loads MarkInvoicesPaid(int rows, benchmark::State &state) {
    return MarkInvoicesPaidNamed(rows, state, FirmName);
}

// "Client 17": the whole list fits the grid's width, nothing wraps.
Loads MarkInvoicesPaidShortNames(int rows, benchmark::State &state) {
    return MarkInvoicesPaidNamed(rows, state, PaymentsFolder::PlainName);
}

// Every invoice unpaid: one row each.
Loads InvoiceList(int rows, benchmark::State &state) {
    PaymentsFolder folder(rows, 1000, FirmName);
    return Rounds({[] { frmInvoiceList::Launch("", "", "", "", -1, -1); },
                   [] { WindowAccess::Current<frmInvoiceList>()->LoadInvoiceList(); },
                   [] { return WindowAccess::Current<frmInvoiceList>()->vsfgInvoices; },
                   [] { Closed(WindowAccess::Current<frmInvoiceList>()); }},
                  rows, state);
}

Loads JobLookup(int rows, benchmark::State &state) {
    BoardFolder folder(rows, rows);
    const double today = DayCount::Today();
    const auto load = [today] { LookupList::StartLookupByDateReleased(today - 1, today); };
    return Rounds({load, load, [] { return WindowAccess::Current<LookupList>()->vsfgJobs; },
                   [] { Closed(WindowAccess::Current<LookupList>()); }},
                  rows, state);
}

// Its first load is the one its opening runs.
Loads DispatchBoard(int rows, benchmark::State &state) {
    BoardFolder folder(rows, rows);
    return Rounds({[] {
                       Dispatch::OpenFromMenu();
                       WindowAccess::Instance<Dispatch>()->tmrRefreshChanges->stop();
                   },
                   [] {
                       WindowAccess::Instance<Dispatch>()->LoadAllJobsNotDone();
                       WindowAccess::Instance<Dispatch>()->tmrRefreshChanges->stop();
                   },
                   [] { return WindowAccess::Instance<Dispatch>()->vsfgJobs; },
                   [] { Closed(WindowAccess::Instance<Dispatch>()); }},
                  rows, state);
}

// The search list of the lookups and of the reports' client choice.
Loads ClientSearch(int rows, benchmark::State &state) {
    PaymentsFolder folder(0, rows, FirmName);
    const auto search = [] { WindowAccess::Instance<GetAny>()->FillGAList(); };
    return Rounds({[search] {
                       GetAny *w = WindowAccess::Loaded<GetAny>();
                       w->SetRequest({GetAnySearch::ClientTable, 2, 0});
                       w->show();
                       w->Text1[0]->setText("North");
                       search();
                   },
                   search, [] { return WindowAccess::Instance<GetAny>()->vsFlexGrid1; },
                   [] { Closed(WindowAccess::Instance<GetAny>()); }},
                  rows, state);
}

// A grid of fitted columns fed a row at a time, events running every 15
// rows, with no fill marked.
Loads GridFedRowByRow(int rows, benchmark::State &state) {
    std::unique_ptr<QWidget> window;
    Grid *grid = nullptr;
    auto feed = [&grid, rows] {
        grid->SetRows(1);
        for (int r = 1; r <= rows; ++r) {
            grid->AddItem("12/16/2026\t22:22:" + QString::number(r % 60) + "\t" +
                          QString::number(r) + "\t0.25\t" + QString::number(r % 7) +
                          "\t0.50\tUploaded changes of job " + QString::number(r));
            if (r % 15 == 0)
                QCoreApplication::processEvents();
        }
    };
    auto open = [&] {
        window = std::make_unique<QWidget>();
        window->resize(700, 400);
        grid = new Grid(window.get());
        grid->resize(680, 380);
        grid->SetCols(7);
        grid->SetRows(1);
        const QStringList headings = {"Date", "Time", "Sent", "Secs", "Got", "Secs", "Status"};
        for (int c = 0; c < 7; ++c)
            grid->SetTextMatrix(0, c, headings[c]);
        window->show();
        grid->AutoSize(0, 6);
        feed();
    };
    return Rounds({open, feed, [&grid] { return grid; }, [&window] { window.reset(); }}, rows,
                  state);
}

// The loads of each list at 1,000 rows, for the ratios of its longer runs.
std::map<std::string, Loads> atFew;

void BM_Fill(benchmark::State &state, const std::string &list,
             Loads (*loadsAt)(int, benchmark::State &)) {
    const int rows = int(state.range(0));
    Loads l;
    for (auto _ : state) {
        l = loadsAt(rows, state);
        state.SetIterationTime((l.first + l.again) / 1000.0);
    }
    state.counters["first_ms"] = l.first;
    state.counters["again_ms"] = l.again;
    state.counters["again_to_first"] = l.again / l.first;
    if (rows == Few)
        atFew[list] = l;
    else if (atFew.count(list)) {
        const Loads &few = atFew[list];
        state.counters["per_row_to_1000"] =
            std::max(l.first / few.first, l.again / few.again) * Few / rows;
    }
}

#define FILL_BENCHMARK(name)                                                                       \
    BENCHMARK_CAPTURE(BM_Fill, name, #name, name)                                                  \
        ->Arg(Few)                                                                                 \
        ->Arg(Many)                                                                                \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseManualTime()                                                                          \
        ->Iterations(1)

FILL_BENCHMARK(MarkInvoicesPaid)->Arg(2000)->Arg(5000);
FILL_BENCHMARK(MarkInvoicesPaidShortNames)->Arg(2000)->Arg(5000);
FILL_BENCHMARK(InvoiceList);
FILL_BENCHMARK(JobLookup);
FILL_BENCHMARK(DispatchBoard);
FILL_BENCHMARK(ClientSearch);
FILL_BENCHMARK(GridFedRowByRow);
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::Windows);
}
