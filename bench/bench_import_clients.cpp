// Rows per second of the client import (a generated Clients.140 of 100,000
// lines into a new data folder, the older layout's row written into the
// current one) against a plain bulk insert of the same rows into the same
// table.
#include "ImportBench.h"
#include "conversion/Imports.h"

namespace {
constexpr int Lines = 100000;

void BM_ImportClientsAgainstBulkInsert(benchmark::State &state) {
    for (auto _ : state) {
        QStringList lines;
        lines.reserve(Lines);
        for (int i = 1; i <= Lines; ++i)
            lines << QString("%1|Firm %1|%1 Oak Rd|Suite 2|Peoria|IL|61602|(309) 555-0001|"
                             "(309) 555-0002|Pat|1|0|1|33|5.00|-1.50|ABC|Sam|Mon|12|1|2|3|4|5|6|"
                             "7|8|9|10")
                         .arg(i);
        MeasureAgainstBulkInsert(state, "Clients.140", lines, &Imports::ImportClients,
                                 "Clients.kv3", {"Client"});
    }
}
BENCHMARK(BM_ImportClientsAgainstBulkInsert)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
} // namespace

int main(int argc, char **argv) {
    return RunImportBenchmarks(argc, argv);
}
