// The upload benchmark starts a web-status server of its own and makes data
// folders: however the benchmark ends, that server is stopped and nothing
// it made is left in the temporary folder, Qt's runtime folder included
// (made there when the session names none, as over ssh or from cron). Its
// --help starts no server.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(WspBenchServer, EveryEndOfTheUploadBenchmarkStopsItsServer) {
#ifndef QV_WSP_BENCH
    GTEST_SKIP() << "the benchmarks are not built";
#else
    // The benchmark's temporary folder, of this test alone; the server's
    // user passes through it.
    QTemporaryDir tmp;
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    const auto left = [&] {
        return QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    };
    const auto until = [](const std::function<bool()> &done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(50);
        }
        return true;
    };
    enum class End { Itself, KilledStarting, Signalled };
    struct Case {
        const char *name;
        QStringList args;
        End end;
        int signal; // for the ends by a signal
        bool toGroup; // to its whole process group, as a terminal's Ctrl+C
    };
    const QStringList upload = {"--benchmark_filter=^BM_FirstFullUpload/"};
    const Case cases[] = {
        {"--help", {"--help"}, End::Itself, 0, false},
        {"a normal end", {"--benchmark_filter=^BM_CycleUploadTenChanges/10000/"}, End::Itself, 0,
         false},
        {"killed while its server starts", upload, End::KilledStarting, SIGKILL, false},
        {"killed while it runs", upload, End::Signalled, SIGKILL, false},
        {"terminated while it runs", upload, End::Signalled, SIGTERM, false},
        {"interrupted from its terminal while it runs", upload, End::Signalled, SIGINT, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess bench;
        bench.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp.path());
        env.remove("XDG_RUNTIME_DIR");
        bench.setProcessEnvironment(env);
        bench.setChildProcessModifier([] { ::setpgid(0, 0); });
        bench.start(QV_WSP_BENCH, c.args);
        ASSERT_TRUE(bench.waitForStarted());
        const QString dir = tmp.path() + "/qv-wsp-bench-" + QString::number(bench.processId());
        if (c.end != End::Itself) {
            // Killed as its server's folder appears, or once its first data
            // folder is there.
            const auto there = [&] {
                bench.waitForReadyRead(0);
                return c.end == End::KilledStarting
                           ? QFileInfo::exists(dir + "/server")
                           : !QDir(dir).entryList({"data-*"}, QDir::Dirs).isEmpty();
            };
            ASSERT_TRUE(until(there, 300000)) << bench.readAll().toStdString();
            const pid_t pid = pid_t(bench.processId());
            ::kill(c.toGroup ? -pid : pid, c.signal);
        }
        ASSERT_TRUE(bench.waitForFinished(600000));
        const QString output = QString::fromLocal8Bit(bench.readAll());
        if (c.end == End::Itself) {
            EXPECT_EQ(bench.exitCode(), 0) << output.toStdString();
        }
        if (c.args == QStringList{"--help"}) {
            EXPECT_TRUE(output.contains("--benchmark_filter")) << output.toStdString();
            EXPECT_FALSE(output.contains("WSPServer=") || output.contains("WSPDatabasePassword="))
                << output.toStdString();
        }
        const bool gone = until([&] { return left().isEmpty(); }, 180000);
        EXPECT_TRUE(gone) << left().join(", ").toStdString() << "\n" << output.toStdString();
        if (!gone) {
            // The next end is judged on a clean folder.
            QProcess::execute(QV_FIXTURES "/../../scripts/webstatus-server",
                              {"stop", "--dir", dir + "/server"});
            for (const QString &entry : left()) {
                const QString path = tmp.filePath(entry);
                if (QFileInfo(path).isDir())
                    QDir(path).removeRecursively();
                else
                    QFile::remove(path);
            }
        }
    }
#endif
}
