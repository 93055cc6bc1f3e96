// The driver report for 50 drivers over a month, each driver's document
// laid out and written to a PDF file, on a data folder of 1,000,000 jobs:
// 20,000 of them done in the month, 400 a driver, each with 3 stops and 4
// line items carrying the driver's pay.
// The receivables report over 5,000 clients and 200,000 invoices, three in
// four still unpaid, aged over 200 days, in one document to a PDF file, and
// the client statements of the same invoices, a PDF file a client.
#include "BenchMain.h"
#include "InvoiceBench.h"
#include "accounting/ClientStatements.h"
#include "accounting/DriverReport.h"
#include "accounting/ReceivablesReport.h"
#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

namespace {
void BM_DriverReport50DriversMonth(benchmark::State &state) {
    InvoiceBench::Folder folder(1000000 - 20000, 50, 400);
    {
        auto jobs = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
        jobs->Exec("UPDATE JobLineItem SET DriverNumber = 1 + JobNumber % 50, DriverAmt = 6.5 "
                   "WHERE JobNumber > 2026000000");
        jobs->Execute("UPDATE Job SET DateTimeDispatched = ? WHERE SerialNumber > 2026000000",
                      {Value::Date(InvoiceBench::Dropped - 0.03)});
        auto drivers = SqliteDb::Open(KVTGlobals::DataPath + "Drivers.kv3");
        drivers->Exec(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 50) "
            "INSERT INTO Driver (SerialNumber, DriverName, Addr1, City, State, Zip) "
            "SELECT x, printf('Driver %02d', x), '4 Oak St', 'Springfield', 'IL', '62702' FROM n");
    }
    const ReportPeriod::Period march{46082, 46112 + 86399.0 / 86400.0}; // 3/1 to 3/31/2026
    DriverReport::Options opts;
    opts.IncludeDestinations = opts.IncludeClientCharges = opts.LineItemDetails = true;
    for (auto _ : state)
        DriverReport::Run(DriverFilter::Build({}), march, opts, false);
    if (!folder.dialogs->Messages().isEmpty())
        state.SkipWithError(folder.dialogs->Messages().join(" | ").toStdString().c_str());
    state.counters["drivers"] = 50;
}
BENCHMARK(BM_DriverReport50DriversMonth)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

constexpr double Today = 46091;                                    // 3/10/2026
const ReportPeriod::Period Ever{32509, Today + 86399.0 / 86400.0}; // 1/1/1989 to 3/10/2026

// 5,000 clients with 200,000 invoices, three in four still unpaid, aged
// over 200 days; the clock at 3/10/2026.
void AddInvoices() {
    Seams::SetClock([] { return QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC); });
    auto invoices = SqliteDb::Open(KVTGlobals::DataPath + "Invoices.kv3");
    invoices->Execute(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 200000) "
        "INSERT INTO Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, UnPaid, "
        "Pay1Amt, Pay2Amt, Pay3Amt, ChangeNumber, CutOffDate) "
        "SELECT 2025000000 + x, ? - x % 200 + 0.4, 1 + x % 5000, 100 + x % 97, "
        "CASE WHEN x % 4 = 0 THEN 0 ELSE -1 END, CASE WHEN x % 3 = 0 THEN 40 END, NULL, NULL, "
        "x, ? - x % 200 FROM n",
        {Value::Date(Today), Value::Date(Today)});
}

void BM_Receivables5000Clients200000Invoices(benchmark::State &state) {
    InvoiceBench::Folder folder(0, 5000, 1);
    AddInvoices();
    for (auto _ : state)
        ReceivablesReport::Run(ClientFilter::Build({}), Ever, "1/1/1989", "3/10/2026", false);
    if (!folder.dialogs->Messages().isEmpty())
        state.SkipWithError(folder.dialogs->Messages().join(" | ").toStdString().c_str());
    if (!QFileInfo::exists(folder.dialogs->pdf))
        state.SkipWithError("no PDF file was written");
    state.counters["pdf_kB"] = QFileInfo(folder.dialogs->pdf).size() / 1024.0;
    Seams::SetClock(nullptr);
}
BENCHMARK(BM_Receivables5000Clients200000Invoices)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The same invoices as client statements: a document a client, each a PDF
// file of its own in the folder chosen once.
void BM_Statements5000Clients200000Invoices(benchmark::State &state) {
    InvoiceBench::Folder folder(0, 5000, 1);
    AddInvoices();
    for (auto _ : state)
        ClientStatements::PrintStatements(ClientFilter::Build({}), Ever, "1/1/1989", "3/10/2026",
                                          false);
    if (!folder.dialogs->Messages().isEmpty())
        state.SkipWithError(folder.dialogs->Messages().join(" | ").toStdString().c_str());
    const qsizetype files =
        QDir(QFileInfo(folder.dialogs->pdf).path()).entryList({"Client Statement *.pdf"}).size();
    state.counters["statements"] = double(files);
    Seams::SetClock(nullptr);
}
BENCHMARK(BM_Statements5000Clients200000Invoices)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
} // namespace

int main(int argc, char **argv) {
    return RunBenchmarks(argc, argv, BenchApp::Windows, BenchBoxes::OwnInstall);
}
