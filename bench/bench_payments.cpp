// Recording payments at scale: posting one check over 500 marked invoices
// (the change numbers taken, every invoice read again and written in one
// transaction), and loading the Mark Invoices Paid window with 100,000
// unpaid invoices (one query, the list filled and sized).
#include "../tests/WindowAccess.h"
#include "BenchMain.h"
#include "PaymentsFolder.h"
#include "accounting/Markpaid.h"
#include "accounting/PaymentPost.h"
#include "accounting/RecordPayments.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {
void BM_PostCheckOver500Invoices(benchmark::State &state) {
    constexpr int PerCheck = 500;
    PaymentsFolder folder(0);
    // Carries on across iterations so no serial is inserted twice: the first pass uses 2026000001
    // to 2026000500, the second starts at 2026000501. The check numbers follow it as B0, B500 and
    // so on.
    int next = 0;
    for (auto _ : state) {
        // Making the invoices is setup, so the clock stands still until they are committed.
        state.PauseTiming();
        auto db = SqliteDb::Open(KVTGlobals::DataPath + "Invoices.kv3");
        db->Begin(true);
        std::vector<InvoicePayments::MarkedInvoice> marked;
        PaymentPost::Check check;
        check.Date = 46370;
        check.Number = "B" + QString::number(next);
        for (int i = 0; i < PerCheck; ++i) {
            const int32_t serial = 2026000001 + next++;
            db->Execute("INSERT INTO Invoice (SerialNumber, ClientNumber, Total, UnPaid, Pay1Amt, "
                        "Pay2Amt, Pay3Amt, ChangeNumber) VALUES (?, 1, 125.5, -1, 0, 0, 0, 1)",
                        {Value::Long(serial)});
            // The scaled value holds four decimals, so 1255000 is the 125.5 inserted as the
            // invoice's total. Each invoice is thus paid in full, and the 500 of them add 62,750
            // to the check.
            marked.push_back({serial, Currency::FromScaled(1255000)});
            check.Amount += Currency::FromScaled(1255000);
        }
        // The commit has to come before posting, which is not given this connection and could not
        // see uncommitted rows from another.
        db->Commit();
        state.ResumeTiming();
        if (!PaymentPost::PostCheck(check, marked).Posted)
            state.SkipWithError("not posted");
    }
    state.SetItemsProcessed(state.iterations() * PerCheck);
}
BENCHMARK(BM_PostCheckOver500Invoices)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_LoadWindowWith100000Invoices(benchmark::State &state) {
    PaymentsFolder folder(100000);
    for (auto _ : state) {
        KVTGeneral::RecordPayments(1);
        state.PauseTiming();
        // 100,000 invoices plus one heading row.
        if (WindowAccess::Current<Markpaid>()->vsFlexGrid1->Rows() != 100001)
            state.SkipWithError("not every invoice listed");
        WindowAccess::Current<Markpaid>()->close();
        // Closing may leave the window's deletion queued, and no event loop runs here to carry it
        // out. Sending the deferred deletes now clears it before the next load, outside the
        // timing.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadWindowWith100000Invoices)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::Windows);
}
