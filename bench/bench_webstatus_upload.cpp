// The web upload against a local, durable web-status server
// (scripts/webstatus-server, fsync on):
// - one cycle's upload of 10 changed Job rows on a Job table of 10,000 rows
//   and of 1,000,000 rows (the server already holding the unchanged rows):
//   the two times should be about equal, as the upload reads only the rows
//   above the server's highest change number through the ChangeNumber index;
// - a first full upload of 100,000 Job rows, in rows per second
//   (upload_rows_per_s), next to the same UploadJob calls run in one loop
//   on the server itself (server_loop_rows_per_s), and their ratio
//   (upload_to_server_loop): both sides measured in turn, five times each,
//   and the medians reported;
// - a first full upload of 20,000 Job rows over a link that adds 20 ms of
//   round trip (a delaying relay on 127.0.0.1), and how many times faster
//   that is than one round trip per row (vs_one_round_trip_per_row).
#include "../tests/webstatus/LoopbackProxy.h"
#include "data/CreateDBs.h"
#include "data/DBStructure.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "data/schema/DBDefinition.h"
#include "platform/EndProgram.h"
#include "platform/Seams.h"
#include "shared/SharedVars.h"
#include "webstatus/WSPShell.h"
#include "webstatus/WebUpload.h"
#include "webstatus/frmWSPMain.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char *const Password = "bench-password-4711";
// Everything this program makes lives in one folder of the temporary
// folder, named after its process: the web-status server's folder, the
// benchmarks' data folders and Qt's runtime folder.
QString BenchDir;
QString ServerDir;
int ServerPort = 0;
// The keeper process and this program's end of the pipe it watches.
pid_t Keeper = -1;
int KeeperPipe = -1;

// The script of the source tree this benchmark was built from.
QString ScriptPath() {
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/../scripts/webstatus-server";
}

// The port that the script's start chose, from its "WSPServer=host:port" line.
int PortOf(const QString &startOutput) {
    static const QRegularExpression line(QStringLiteral("^WSPServer=[^:\\s]+:(\\d+)$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(startOutput);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Runs the script with these arguments and waits for its end; its standard
// output goes to fd, its errors to this program's.
void RunScript(const char *script, const char *const *args, int fd) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (fd != STDOUT_FILENO)
            ::dup2(fd, STDOUT_FILENO);
        ::execv(script, const_cast<char *const *>(args));
        ::_exit(127);
    }
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Makes the benchmark's folder and starts its server through a keeper
// process, which then waits for the end of a pipe that only this program
// holds open, stops the server and removes the folder. So whatever way this
// program ends (it returns, the benchmark library exits on a bad flag, an
// exception ends it, it is interrupted, terminated or killed, even
// while the server is starting) nothing of it is left. The keeper runs
// in a session of its own, so that an interrupt from the terminal reaches
// neither it nor the script nor the server, and it runs start to its end
// before stop, so that a stop never meets a folder that start is still
// making. Returns the output of the script's start.
QString StartServerWithKeeper() {
    const QByteArray script = QFile::encodeName(ScriptPath());
    const QByteArray bench = QFile::encodeName(BenchDir);
    const QByteArray server = QFile::encodeName(ServerDir);
    // Close-on-exec: the server and the scripts must not hold the pipes.
    int life[2], out[2];
    if (::pipe2(life, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        std::exit(1);
    }
    Keeper = ::fork();
    if (Keeper < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (Keeper == 0) {
        ::setsid();
        ::signal(SIGPIPE, SIG_IGN); // this program may be gone before start ends
        ::close(life[1]);
        ::close(out[0]);
        // The server's user passes through to the server's folder. A folder
        // of that name that this keeper did not make is left alone.
        const bool made = ::mkdir(bench.constData(), 0755) == 0;
        if (made) {
            const char *start[] = {script.constData(), "start", "--company", "ABC",
                                   "--dir",            server.constData(), nullptr};
            RunScript(script.constData(), start, out[1]);
        } else {
            std::perror(bench.constData());
        }
        ::close(out[1]);
        char c;
        while (::read(life[0], &c, 1) < 0 && errno == EINTR) {
        }
        if (made) {
            const char *stop[] = {script.constData(), "stop", "--dir", server.constData(),
                                  nullptr};
            RunScript(script.constData(), stop, STDOUT_FILENO);
            std::error_code ignored;
            std::filesystem::remove_all(bench.constData(), ignored);
        }
        ::_exit(0);
    }
    ::close(life[0]);
    ::close(out[1]);
    KeeperPipe = life[1]; // stays open until this program ends
    QByteArray output;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;)
        if (n > 0)
            output.append(buf, n);
        else if (errno != EINTR)
            break;
    ::close(out[0]);
    std::fputs(output.constData(), stdout);
    return QString::fromLocal8Bit(output);
}

// The normal end: the keeper stops the server and removes the folder, and
// this program waits for it.
void StopServerThroughKeeper() {
    ::close(KeeperPipe);
    int status = 0;
    while (::waitpid(Keeper, &status, 0) < 0 && errno == EINTR) {
    }
}

// Runs sql as the superuser; returns the seconds it took.
double ServerSql(const QString &sql) {
    const QByteArray info = QString("host='%1' port=%2 user=postgres dbname=KVT_WSP")
                                .arg(QString(ServerDir).replace("\\", "\\\\").replace("'", "\\'"))
                                .arg(ServerPort)
                                .toUtf8();
    PGconn *c = PQconnectdb(info.constData());
    QElapsedTimer timer;
    timer.start();
    PGresult *r = PQexec(c, sql.toUtf8().constData());
    const double secs = timer.nsecsElapsed() / 1e9;
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        std::fprintf(stderr, "%s\n", PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    return secs;
}

// The UploadJob calls of rows 1..rows as one loop on the server, with the
// values the benchmark's local rows hold.
QString ServerLoopSql(int rows) {
    SchemaDefinition def;
    DBDefinition::BuildSchemaDefinition(def);
    QStringList args{"'ABC'"};
    for (const SchemaFile &file : def.Files)
        for (const SchemaTable &table : file.Tables) {
            if (table.Name != "Job")
                continue;
            const auto fields = WebUpload::SentFields(table);
            for (size_t i = 1; i < fields.size(); ++i) {
                const QString &n = fields[i].Name;
                if (n == "SerialNumber" || n == "ChangeNumber")
                    args << "i";
                else if (n == "ClientNumber")
                    args << "7";
                else if (n == "Reference")
                    args << "'REF' || i";
                else
                    args << "NULL::" + WSPWire::ServerTypeName(fields[i].Type);
            }
        }
    return QString("DO $$ BEGIN FOR i IN 1..%1 LOOP PERFORM public.\"UploadJob\"(%2); END LOOP; "
                   "END $$")
        .arg(rows)
        .arg(args.join(", "));
}

// A data folder whose Job table holds rows 1..rows (change numbers equal
// to the serial numbers), filled in one transaction, and a web status
// window logged in to the server for company ABC.
struct UploadFolder {
    QTemporaryDir data{BenchDir + "/data-XXXXXX"}, program{BenchDir + "/program-XXXXXX"};
    frmWSPMain *window = nullptr;

    explicit UploadFolder(int rows, int port = ServerPort) {
        KVTGlobals::DataPath = data.path() + "/";
        KVTGlobals::DbUserName = "S1";
        Seams::SetProgramFolder(program.path());
        MSAccessLayerShared::InitDataLayer();
        MSAccessLayerKVT::CreateWorkspaces();
        DBDefinition::CreateDatabasesAt(KVTGlobals::DataPath);
        CreateDBs::CreateLinkedDB(QString());
        AddJobs(1, rows);
        QFile ini(program.path() + "/KVT.INI");
        ini.open(QIODevice::WriteOnly);
        ini.write(QString("WSPServer=127.0.0.1:%1\r\nWSPDatabasePassword=%2\r\n")
                      .arg(port)
                      .arg(Password)
                      .toUtf8());
        ini.close();
        ServerSql(
            "TRUNCATE wsp.company, wsp.update_right, wsp.login_session, wsp.cycle_log CASCADE;"
            "TRUNCATE mirror.\"Job\", mirror.\"Default\";"
            "INSERT INTO wsp.company (tvncode, next_cycle_seconds, max_cycle_records) "
            "VALUES ('ABC', 1, 1000000)");
        window = new frmWSPMain;
        window->LoginToWebServer();
        bool granted = false;
        window->RunUpdateCycleBegin(granted);
        window->MaxCycleRecords = 1000000;
    }
    ~UploadFolder() {
        window->DropConnection();
        window->cmdClose->setEnabled(true);
        delete window;
        MSAccessLayerShared::CloseAllDatabases();
        MSAccessLayerShared::CloseJetConnection(MSAccessLayerShared::LinkedDBConnection());
    }
    void AddJobs(int from, int to) {
        auto db = SqliteDb::Open(KVTGlobals::DataPath + "Jobs.kv3");
        db->Exec(
            QString("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                    "INSERT INTO Job (SerialNumber, ChangeNumber, ClientNumber, Reference) "
                    "SELECT i, i, 7, 'REF' || i FROM n")
                .arg(from)
                .arg(to));
    }
};

void BM_CycleUploadTenChanges(benchmark::State &state) {
    const int rows = int(state.range(0));
    UploadFolder folder(rows);
    // The server holds every unchanged row already.
    ServerSql(
        QString("INSERT INTO mirror.\"Job\" (\"R_TVNCode\", \"SerialNumber\", \"ChangeNumber\") "
                "SELECT 'ABC', g, g FROM generate_series(1, %1) g")
            .arg(rows));
    int32_t count = 0;
    bool allDone = false;
    float secs = 0;
    folder.window->UploadChanges(count, allDone, secs); // the other tables, once
    int next = rows;
    for (auto _ : state) {
        state.PauseTiming();
        folder.AddJobs(next + 1, next + 10);
        next += 10;
        state.ResumeTiming();
        folder.window->UploadChanges(count, allDone, secs);
        if (count != 10)
            state.SkipWithError("not 10 rows uploaded");
    }
    state.counters["job_rows"] = rows;
}
BENCHMARK(BM_CycleUploadTenChanges)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// Uploads every row of a new folder once; rows per second.
double FirstUpload(int rows, int port, benchmark::State &state) {
    UploadFolder folder(rows, port);
    int32_t count = 0;
    bool allDone = false;
    float secs = 0;
    QElapsedTimer timer;
    timer.start();
    folder.window->UploadChanges(count, allDone, secs);
    const double elapsed = timer.nsecsElapsed() / 1e9;
    if (count < rows || !allDone)
        state.SkipWithError("not every row uploaded");
    return count / elapsed;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The upload and the server's own loop are measured in turn, the side that
// goes first alternating, so that both meet the same load of the machine:
// each ratio is of one upload and the loop run beside it. The figures are
// the medians of the repetitions, with the lowest and highest ratio.
void BM_FirstFullUpload(benchmark::State &state) {
    constexpr int rows = 100000;
    constexpr int repetitions = 5;
    for (auto _ : state) {
        std::vector<double> uploads, loops, ratios;
        for (int i = 0; i < repetitions; ++i) {
            double upload = 0, loop = 0;
            const auto measureUpload = [&] { upload = FirstUpload(rows, ServerPort, state); };
            const auto measureLoop = [&] {
                ServerSql("TRUNCATE mirror.\"Job\"");
                loop = rows / ServerSql(ServerLoopSql(rows));
            };
            if (i % 2 == 0) {
                measureUpload();
                measureLoop();
            } else {
                measureLoop();
                measureUpload();
            }
            uploads.push_back(upload);
            loops.push_back(loop);
            ratios.push_back(upload / loop);
        }
        state.counters["upload_rows_per_s"] = Median(uploads);
        state.counters["server_loop_rows_per_s"] = Median(loops);
        state.counters["upload_to_server_loop"] = Median(ratios);
        state.counters["ratio_lowest"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_highest"] = *std::max_element(ratios.begin(), ratios.end());
    }
}
BENCHMARK(BM_FirstFullUpload)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_FirstFullUploadDelayedLink(benchmark::State &state) {
    constexpr int rows = 20000;
    constexpr int roundTripMs = 20;
    LoopbackProxy link(ServerPort, roundTripMs / 2);
    for (auto _ : state) {
        const double upload = FirstUpload(rows, link.Port(), state);
        state.counters["upload_rows_per_s"] = upload;
        state.counters["vs_one_round_trip_per_row"] = upload / (1000.0 / roundTripMs);
    }
}
BENCHMARK(BM_FirstFullUploadDelayedLink)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    // The benchmark library's own flags first: --help prints its help and
    // ends the program here, before any server is started.
    benchmark::Initialize(&argc, argv);
    BenchDir = QDir::tempPath() + "/qv-wsp-bench-" + QString::number(::getpid());
    ServerDir = BenchDir + "/server";
    // Durable, as an office's server is: every commit waits for the disk.
    // The script takes the first free port, so that benchmarks and tests
    // running at once never meet on one.
    qputenv("WSP_PASSWORD", Password);
    ServerPort = PortOf(StartServerWithKeeper());
    if (ServerPort == 0) {
        std::fprintf(stderr, "the web-status server did not start\n");
        return 1;
    }
    // Without a session's runtime folder (XDG_RUNTIME_DIR unset, as over ssh,
    // from cron or as root) Qt makes one in the temporary folder,
    // runtime-<user>, and leaves it there: this program's is in its own
    // folder, which the keeper removes however the program ends.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QFile::encodeName(BenchDir + "/runtime");
        if (::mkdir(runtime.constData(), 0700) != 0) {
            std::perror(runtime.constData());
            return 1;
        }
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetEndProgramThrows(true);
    WSPShell::OwnerCompanyCode = [] { return QStringLiteral("ABC"); };
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopServerThroughKeeper();
    return 0;
}
