// Rows per second of the job import (a generated Jobs.140 of 100,000 lines
// into a new data folder, the stops and line items made with each batch)
// against a plain bulk insert of the same jobs with their stops and line
// items into the same tables.
#include "ImportBench.h"
#include "conversion/Imports.h"

namespace {
// Serials run from 1 to this number, so it sets both the size of the generated file and the number
// of jobs in the comparison.
constexpr int Lines = 100000;

// Builds one line of 68 fields joined by bars. A field is known only by its position, so the empty
// strings have to stay: dropping one would shift every later value into the wrong field. The
// serial fills the first and fourth fields, which keeps the lines distinct. The field after "STD"
// is "1" for every third serial and "0" otherwise, so 33,333 of the 100,000 lines carry "1".
QString JobLine(int serial) {
    QStringList f = {QString::number(serial),
                     "5",
                     "0",
                     QString::number(serial),
                     "0",
                     "0",
                     "Pat",
                     "D0001001.001",
                     "D0001002.001",
                     "AB",
                     "0",
                     "0",
                     "980315",
                     "0830",
                     "980315",
                     "0845",
                     "980315",
                     "0915",
                     "980315",
                     "1345",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "1",
                     "0",
                     "0",
                     "0",
                     "REF",
                     "STD",
                     serial % 3 == 0 ? "1" : "0",
                     "25.00",
                     "10.00",
                     "2.50",
                     "0",
                     "0",
                     "0",
                     "0",
                     "0",
                     "0",
                     "1",
                     "0",
                     "0",
                     "0",
                     "0",
                     "Wait time",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "",
                     "37.50",
                     "18.00",
                     "0",
                     "0",
                     "Call first",
                     "S1",
                     "U1",
                     "",
                     "",
                     "",
                     "0",
                     "0",
                     "0"};
    // Empty fields survive the join as adjacent bars, and no bar follows the last field.
    return f.join('|');
}

void BM_ImportJobsAgainstBulkInsert(benchmark::State &state) {
    for (auto _ : state) {
        QStringList lines;
        lines.reserve(Lines);
        // Counting starts at 1 and includes the last number, which gives exactly as many lines as
        // were reserved.
        for (int i = 1; i <= Lines; ++i)
            lines << JobLine(i);
        MeasureAgainstBulkInsert(state, "Jobs.140", lines, &Imports::ImportJobs, "Jobs.kv3",
                                 {"Job", "JobStop", "JobLineItem"});
    }
}
// One iteration is fixed because each would build and import the whole file again; the time
// reported is wall-clock time, so waiting on the disk counts.
BENCHMARK(BM_ImportJobsAgainstBulkInsert)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace

int main(int argc, char **argv) {
    return RunImportBenchmarks(argc, argv);
}
