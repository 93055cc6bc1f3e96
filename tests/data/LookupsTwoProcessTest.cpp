// Two workstations adding the same zone pairs, price levels, pair links and
// settings at the same moment leave one row of each. The test program runs
// itself twice as the two workstations: the worker test below does the
// work only when it is given a data folder in its environment.
#include "data/DataAccessFixture.h"
#include "data/MSAccessLayerKVTLookups.h"
#include "data/sfrmCalcC2.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {
const char *const DataEnv = "QV_LOOKUPS_RACE_DATA";
const char *const ProgramEnv = "QV_LOOKUPS_RACE_PROGRAM";
const char *const WorkerEnv = "QV_LOOKUPS_RACE_WORKER";
constexpr int Keys = 40;
} // namespace

// One workstation: the data layer started on the shared folders, waits
// for the lock delay really spent, a lock-conflict question answered Yes.
using LookupsTwoProcesses = DataAccessTest;

TEST_F(LookupsTwoProcesses, Worker) {
    const QString data = qEnvironmentVariable(DataEnv);
    if (data.isEmpty())
        GTEST_SKIP()
            << "runs only as a workstation of TwoWorkstationsAddingTheSameRowsLeaveOneEach";
    KVTGlobals::DataPath = data;
    Seams::SetProgramFolder(qEnvironmentVariable(ProgramEnv));
    Seams::SetSleep(nullptr);
    const bool second = qEnvironmentVariable(WorkerEnv) == "2";

    // Both start together, so that their look-ups and additions interleave.
    for (int i = 0; i < 2000 && !QFile::exists(data + "go"); ++i)
        QThread::msleep(5);
    using namespace MSAccessLayerKVT;
    for (int i = 1; i <= Keys; ++i) {
        // One workstation names the pair one way round, the other the other.
        int32_t pair = second ? GetZoneGridSerial(i + 100, i, 1) : GetZoneGridSerial(i, i + 100, 1);
        int32_t level = GetPriceLevelSerial(Currency::FromLong(i), Currency(), 1);
        SetZonePriceLevel(pair, 1, level);
        sfrmCalcC2::SetDefault(QString::number(i), "RACE", int16_t(i));
    }
}

TEST_F(LookupsDataTest, TwoWorkstationsAddingTheSameRowsLeaveOneEach) {
    std::unique_ptr<QProcess> workers[2];
    for (int w = 0; w < 2; ++w) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(DataEnv, dataPath);
        env.insert(ProgramEnv, programDir.path());
        env.insert(WorkerEnv, QString::number(w + 1));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        workers[w] = std::make_unique<QProcess>();
        workers[w]->setProcessEnvironment(env);
        workers[w]->setProcessChannelMode(QProcess::MergedChannels);
        workers[w]->start(QCoreApplication::applicationFilePath(),
                          {"--gtest_filter=LookupsTwoProcesses.Worker"});
        ASSERT_TRUE(workers[w]->waitForStarted(10000));
    }
    QFile go(dataPath + "go");
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    for (auto &worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(120000));
        QString output = QString::fromUtf8(worker->readAll());
        EXPECT_EQ(worker->exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }

    struct Check {
        const char *file;
        const char *sql; // the keys that were added more than once
        const char *table;
    } checks[] = {
        {"Prices.kv3",
         "SELECT ZoneA, ZoneB FROM ZoneGrid GROUP BY ZoneA, ZoneB HAVING COUNT(*) > 1", "ZoneGrid"},
        {"Prices.kv3", "SELECT Price FROM PriceLevel GROUP BY Price, RTPrice HAVING COUNT(*) > 1",
         "PriceLevel"},
        {"Prices.kv3",
         "SELECT ZoneGrid FROM ZonePriorityPrice GROUP BY ZoneGrid, Priority HAVING COUNT(*) > 1",
         "ZonePriorityPrice"},
        {"Defaults.kv3",
         "SELECT Keyword FROM [Default] GROUP BY Keyword, [Index] HAVING COUNT(*) > 1", "Default"},
    };
    for (const Check &c : checks) {
        EXPECT_EQ(Count(c.file, c.table), Keys) << c.table;
        EXPECT_EQ(Rows(c.file, c.sql).rows.size(), 0u) << c.table;
    }
    SqliteResult pairs = Rows("Prices.kv3", "SELECT COUNT(*) FROM ZoneGrid WHERE ZoneA > ZoneB");
    EXPECT_EQ(pairs.rows[0][0].ToLong(), Keys) << "every pair stored with the larger zone first";
}
