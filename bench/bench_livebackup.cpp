// The first full live backup pass ("No Delays") over a data folder of
// 100,000 jobs with two stops and two line items each, in rows per second,
// beside a plain INSERT INTO ... SELECT of the same rows between the same
// files.
#include "data/CreateDBs.h"
#include "data/DataGlobals.h"
#include "data/LiveBackup.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Seams.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

namespace {

constexpr int Jobs = 100000;
constexpr int StopsPerJob = 2;
constexpr int ItemsPerJob = 2;
constexpr int64_t JobsFileRows = int64_t(Jobs) * (1 + StopsPerJob + ItemsPerJob);

struct Folder {
    QTemporaryDir dir;
    QString dataPath;
    QString emptyBackup; // an empty Jobs.kv3 as the set holds it at first
};

void Exec(sqlite3 *db, const char *sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Runs one prepared insert per row, binding the row number n to every
// parameter through fill.
template <class F> void InsertRows(sqlite3 *db, const char *sql, int rows, F fill) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (int n = 0; n < rows; ++n) {
        fill(s, n);
        if (sqlite3_step(s) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}

Folder &DataFolder() {
    static Folder *folder = [] {
        auto *f = new Folder;
        f->dataPath = f->dir.path() + "/";
        KVTGlobals::DataPath = f->dataPath;
        Seams::SetProgramFolder(f->dir.path());
        MSAccessLayerShared::InitDataLayer();
        CreateDBs::CreateDatabases(0);
        QDir().mkpath(f->dataPath + "LiveBac1");
        CreateDBs::CreateDatabases(1);
        f->emptyBackup = f->dataPath + "EmptyJobsBackup";
        QFile::copy(f->dataPath + "LiveBac1/Jobs.kv3", f->emptyBackup);

        sqlite3 *db = nullptr;
        sqlite3_open((f->dataPath + "Jobs.kv3").toUtf8().constData(), &db);
        Exec(db, "BEGIN");
        int change = 1000;
        InsertRows(
            db,
            "INSERT INTO Job (SerialNumber, ClientNumber, ChangeNumber, Requestor, CourierNumber, "
            "DateTimeReceived, UnAssigned) VALUES (?, ?, ?, ?, ?, ?, ?)",
            Jobs, [&](sqlite3_stmt *s, int n) {
                sqlite3_bind_int64(s, 1, 2026000001 + n);
                sqlite3_bind_int(s, 2, 1 + n % 700);
                sqlite3_bind_int(s, 3, ++change);
                sqlite3_bind_text(s, 4, "Front desk", -1, SQLITE_STATIC);
                sqlite3_bind_int(s, 5, n % 40);
                sqlite3_bind_double(s, 6, 46000.25 + n / 400.0);
                sqlite3_bind_int(s, 7, -1);
            });
        InsertRows(db,
                   "INSERT INTO JobStop (SerialNumber, ChangeNumber, JobNumber, DestinationID, "
                   "ContactPerson, "
                   "SortOrder) VALUES (?, ?, ?, ?, ?, ?)",
                   Jobs * StopsPerJob, [&](sqlite3_stmt *s, int n) {
                       sqlite3_bind_int(s, 1, n + 1);
                       sqlite3_bind_int(s, 2, ++change);
                       sqlite3_bind_int64(s, 3, 2026000001 + n / StopsPerJob);
                       sqlite3_bind_int(s, 4, 1 + n % 5000);
                       sqlite3_bind_text(s, 5, "Reception", -1, SQLITE_STATIC);
                       sqlite3_bind_int(s, 6, n % StopsPerJob);
                   });
        InsertRows(
            db,
            "INSERT INTO JobLineItem (SerialNumber, ChangeNumber, JobNumber, SalesItemNumber, "
            "Name, "
            "Description, PricingMethod, Stop1, Stop2, Rate, Quantity, Amount, IsManualPrice) "
            "VALUES (?, ?, ?, ?, 'Service Fee', 'Zone pricing', 1, 1, 2, 12.5, 1, 12.5, 0)",
            Jobs * ItemsPerJob, [&](sqlite3_stmt *s, int n) {
                sqlite3_bind_int(s, 1, n + 1);
                sqlite3_bind_int(s, 2, ++change);
                sqlite3_bind_int64(s, 3, 2026000001 + n / ItemsPerJob);
                sqlite3_bind_int(s, 4, 1 + n % ItemsPerJob);
            });
        Exec(db, "COMMIT");
        sqlite3_close(db);
        return f;
    }();
    return *folder;
}

// The backup set starts with an empty Jobs.kv3 for every run.
void FreshBackup(const Folder &f) {
    const QString target = f.dataPath + "LiveBac1/Jobs.kv3";
    QFile::remove(target);
    QFile::copy(f.emptyBackup, target);
}

// Times run, which copies the jobs file's rows into a fresh backup set and
// returns how many it wrote, once per iteration.
// Rows per second of each way, measured in this run, for the closing ratio.
double PassRate = 0;
double PlainRate = 0;

template <class Run> void TimeCopies(benchmark::State &state, double &rate, Run run) {
    Folder &f = DataFolder();
    int64_t rows = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshBackup(f);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        rows += run(state, f);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (seconds > 0)
        rate = double(rows) / seconds;
    state.counters["rows"] = benchmark::Counter(double(JobsFileRows));
    state.counters["rows_per_second"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}

void BM_LiveBackupFirstPass(benchmark::State &state) {
    TimeCopies(state, PassRate, [](benchmark::State &st, const Folder &) {
        // The hooks of the window: "No Delays", events let through as
        // often as the pass lets them; the rows written are summed table by table.
        int64_t rows = 0;
        int32_t written = 0;
        LiveBackup::PassHooks hooks;
        hooks.RowLimit = [] { return LiveBackup::NoDelaysRowLimit; };
        hooks.Yield = [] { QCoreApplication::processEvents(); };
        hooks.TableStarted = [&](const QString &) { written = 0; };
        hooks.RowDone = [&](const QString &, int32_t count) { written = count; };
        hooks.TableDone = [&](const QString &, bool) { rows += written; };
        LiveBackup::PassResult r = LiveBackup::RunPass(1, hooks);
        if (!r.Complete)
            st.SkipWithError(("pass not complete: " + r.Message).toStdString().c_str());
        return rows;
    });
}

void BM_PlainInsertSelect(benchmark::State &state) {
    TimeCopies(state, PlainRate, [](benchmark::State &, const Folder &f) {
        int64_t rows = 0;
        auto bak = SqliteDb::Open(f.dataPath + "LiveBac1/Jobs.kv3");
        bak->Attach(f.dataPath + "Jobs.kv3", "src");
        bak->Begin();
        for (const char *table : {"Job", "JobStop", "JobLineItem"})
            rows +=
                bak->Execute(QString("INSERT INTO main.[%1] SELECT * FROM src.[%1]").arg(table));
        bak->Commit();
        bak->Close();
        return rows;
    });
}

BENCHMARK(BM_LiveBackupFirstPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainInsertSelect)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (PassRate > 0 && PlainRate > 0)
        std::printf("live backup pass: %.0f rows/s; plain INSERT ... SELECT: %.0f rows/s; "
                    "pass / plain: %.2f\n",
                    PassRate, PlainRate, PassRate / PlainRate);
    return 0;
}
