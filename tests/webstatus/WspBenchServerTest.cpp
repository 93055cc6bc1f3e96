// The upload benchmark starts a web-status server of its own: however the
// benchmark ends, that server is stopped and its folder removed.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

TEST(WspBenchServer, EveryEndOfTheUploadBenchmarkStopsItsServer) {
#ifndef QV_WSP_BENCH
    GTEST_SKIP() << "the benchmarks are not built";
#else
    auto goneWithin = [](const QString &path, int ms) {
        QElapsedTimer t;
        t.start();
        while (QFileInfo::exists(path)) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(100);
        }
        return true;
    };
    struct Case {
        const char *name;
        QStringList args;
        bool killWhileRunning;
    };
    const Case cases[] = {
        {"--help", {"--help"}, false},
        {"killed while it runs", {"--benchmark_filter=^BM_FirstFullUpload/"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess bench;
        bench.setProcessChannelMode(QProcess::MergedChannels);
        bench.start(QV_WSP_BENCH, c.args);
        ASSERT_TRUE(bench.waitForStarted());
        const QString dir =
            QDir::tempPath() + "/qv-wsp-bench-" + QString::number(bench.processId());
        QByteArray output;
        if (c.killWhileRunning) {
            // Its server is up once the benchmarks begin.
            QElapsedTimer t;
            t.start();
            while (!output.contains("Run on") && t.elapsed() < 180000 &&
                   bench.state() == QProcess::Running)
                if (bench.waitForReadyRead(100))
                    output += bench.readAll();
            ASSERT_TRUE(output.contains("Run on")) << output.toStdString();
            ::kill(pid_t(bench.processId()), SIGKILL);
        }
        ASSERT_TRUE(bench.waitForFinished(180000));
        output += bench.readAll();
        const bool gone = goneWithin(dir, 60000);
        EXPECT_TRUE(gone) << output.toStdString();
        if (!gone)
            QProcess::execute(QV_FIXTURES "/../../scripts/webstatus-server",
                              {"stop", "--dir", dir});
    }
#endif
}
