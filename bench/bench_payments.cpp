// Recording payments at scale: posting one check over 500 marked invoices
// (the change numbers taken, every invoice read again and written in one
// transaction), and loading the Mark Invoices Paid window with 100,000
// unpaid invoices (one query, the list filled and sized).
#include "BenchMain.h"
#include "accounting/Markpaid.h"
#include "accounting/PaymentPost.h"
#include "accounting/RecordPayments.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Seams.h"
#include "shared/SharedVars.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
struct PaymentsFolder {
    QTemporaryDir dir, program;
    explicit PaymentsFolder(int invoices) {
        KVTGlobals::DataPath = dir.path() + "/";
        KVTGlobals::DbUserName = "S1";
        KVTGlobals::UserLevel = 9;
        Seams::SetProgramFolder(program.path());
        MSAccessLayerShared::InitDataLayer();
        MSAccessLayerKVT::CreateWorkspaces();
        DBDefinition::CreateDatabasesAt(KVTGlobals::DataPath);
        CreateDBs::CreateLinkedDB(QString());
        auto clients = SqliteDb::Open(KVTGlobals::DataPath + "Clients.kv3");
        clients->Begin(true);
        for (int c = 1; c <= 1000; ++c)
            clients->Execute("INSERT INTO Client (SerialNumber, FirmName) VALUES (?, ?)",
                             {Value::Long(c), Value::Text("Client " + QString::number(c))});
        clients->Commit();
        AddInvoices(invoices);
    }
    void AddInvoices(int count) {
        auto db = SqliteDb::Open(KVTGlobals::DataPath + "Invoices.kv3");
        db->Begin(true);
        for (int i = 1; i <= count; ++i)
            db->Execute("INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
                        "UnPaid, Pay1Amt, Pay2Amt, Pay3Amt, ChangeNumber) VALUES (?, 46350, ?, "
                        "125.5, -1, 0, 0, 0, 1)",
                        {Value::Long(2026000000 + i), Value::Long(1 + i % 1000)});
        db->Commit();
    }
    ~PaymentsFolder() {
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    }
};

void BM_PostCheckOver500Invoices(benchmark::State &state) {
    constexpr int PerCheck = 500;
    PaymentsFolder folder(0);
    int next = 0;
    for (auto _ : state) {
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
            marked.push_back({serial, Currency::FromScaled(1255000)});
            check.Amount += Currency::FromScaled(1255000);
        }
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
        if (Markpaid::Current()->vsFlexGrid1->Rows() != 100001)
            state.SkipWithError("not every invoice listed");
        Markpaid::Current()->close();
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
