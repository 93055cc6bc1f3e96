// Two workstations saving edits of the same destination at the same moment
// each get a version of their own. The test program runs itself twice as
// the two workstations: the worker test works only when it is given a data
// folder in its environment.
#include "masterdata/DestinationVersions.h"
#include "masterdata/SearchFixture.h"
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {
const char *const DataEnv = "QV_DEST_RACE_DATA";
const char *const ProgramEnv = "QV_DEST_RACE_PROGRAM";
constexpr int SavesEach = 25;
} // namespace

using DestinationTwoProcesses = DataAccessTest;

TEST_F(DestinationTwoProcesses, Worker) {
    const QString data = qEnvironmentVariable(DataEnv);
    if (data.isEmpty())
        GTEST_SKIP() << "runs only as a workstation of TwoWorkstationsSavingOneDestination";
    KVTGlobals::DataPath = data;
    Seams::SetProgramFolder(qEnvironmentVariable(ProgramEnv));
    Seams::SetSleep(nullptr);
    for (int i = 0; i < 2000 && !QFile::exists(data + "go"); ++i)
        QThread::msleep(5);
    DestinationVersions::Entry e;
    e.Lookup = "Shared Dock";
    for (int i = 0; i < SavesEach; ++i) {
        int32_t id = 0;
        // Each save edits the version this workstation saw last, as a
        // dispatcher would who keeps the editor open.
        ASSERT_EQ(DestinationVersions::Save(7001, e, id), DestinationVersions::Outcome::Saved);
    }
}

TEST_F(SearchTest, TwoWorkstationsSavingOneDestinationGetAVersionEach) {
    AddDestination(7, 1, "Shared Dock", true);
    std::unique_ptr<QProcess> workers[2];
    for (auto &worker : workers) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(DataEnv, dataPath);
        env.insert(ProgramEnv, programDir.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        worker = std::make_unique<QProcess>();
        worker->setProcessEnvironment(env);
        worker->setProcessChannelMode(QProcess::MergedChannels);
        worker->start(QCoreApplication::applicationFilePath(),
                      {"--gtest_filter=DestinationTwoProcesses.Worker"});
        ASSERT_TRUE(worker->waitForStarted(10000));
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
    SqliteResult r = Rows("Dests.kv3", "SELECT Sequence, Active FROM Destination WHERE "
                                       "SerialNumber = 7 ORDER BY Sequence");
    ASSERT_EQ(r.rows.size(), size_t(1 + 2 * SavesEach));
    int active = 0;
    for (size_t i = 0; i < r.rows.size(); ++i) {
        EXPECT_EQ(r.rows[i][0].ToLong(), int32_t(i + 1));
        active += r.rows[i][1].ToBool() ? 1 : 0;
    }
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(r.rows.back()[1].ToBool()) << "the newest version is the active one";
}
