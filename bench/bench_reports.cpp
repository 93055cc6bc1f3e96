// The driver report for 50 drivers over a month, each driver's document
// laid out and written to a PDF file, on a data folder of 1,000,000 jobs:
// 20,000 of them done in the month, 400 a driver, each with 3 stops and 4
// line items carrying the driver's pay.
#include "InvoiceBench.h"
#include "accounting/DriverReport.h"
#include <QApplication>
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
BENCHMARK(BM_DriverReport50DriversMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
