// Two workstations pricing pairs through the one-pair dialog at the same
// moment, with the same amounts and the same pairs: one level and one pair
// row each. The test program runs itself twice as the two workstations;
// the worker test below does the work only when it is given a data folder
// in its environment.
#include "WindowAccess.h"
#include "masterdata/EditJobLink.h"
#include "masterdata/PriceFixture.h"
#include "masterdata/PriceOnePair.h"
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {
// The parent test passes the data folder, the program folder and a worker number to each copy
// through these three variables, and then creates a file named "go" in the data folder. Each
// worker polls for that file, so that both start pricing at about the same moment. When both have
// finished, the parent groups the level, pair and link tables to look for doubles.
const char *const DataEnv = "QV_PRICE_RACE_DATA";
const char *const ProgramEnv = "QV_PRICE_RACE_PROGRAM";
const char *const WorkerEnv = "QV_PRICE_RACE_WORKER";
// Used on both sides: the number of pairs each worker prices and the number of new rows the parent
// expects.
constexpr int Keys = 25;
} // namespace

using PriceTwoProcesses = DataAccessTest;

TEST_F(PriceTwoProcesses, Worker) {
    const QString data = qEnvironmentVariable(DataEnv);
    if (data.isEmpty())
        GTEST_SKIP() << "runs only as a workstation of TwoWorkstationsPricingAtOnceMakeOneRowEach";
    KVTGlobals::DataPath = data;
    Seams::SetProgramFolder(qEnvironmentVariable(ProgramEnv));
    Seams::SetSleep(nullptr);
    const bool second = qEnvironmentVariable(WorkerEnv) == "2";
    int calledBack = 0;
    EditJobLink::PriceZonePairComplete = [&](int32_t) { ++calledBack; };
    // Waits about ten seconds at most, 2000 times 5 ms, and then goes on even without the file.
    for (int i = 0; i < 2000 && !QFile::exists(data + "go"); ++i)
        QThread::msleep(5);
    // For i = 1 one worker launches (1, 101) and the other (101, 1), both with fees 1 and 2. Each
    // step so has the two competing for the same level and the same pair.
    for (int i = 1; i <= Keys; ++i) {
        // The same pair named the other way round by the other workstation.
        if (second)
            PriceOnePair::Launch(i + 100, i, 1, i);
        else
            PriceOnePair::Launch(i, i + 100, 1, i);
        PriceOnePair *w = WindowAccess::Instance<PriceOnePair>();
        w->Text1[0]->setText(QString::number(i));
        w->Text1[1]->setText("2");
        w->Command1_Click(0);
        // Releases the closed dialog before the next Launch, so that Instance finds the new one.
        PriceTest::ReleaseClosedWindows();
    }
    EditJobLink::PriceZonePairComplete = nullptr;
    // A price that could not be saved shows a message and calls nothing back, so a full count and
    // no prompts mean that every Accept went through.
    EXPECT_EQ(calledBack, Keys);
    EXPECT_TRUE(dialogs->prompts.empty());
}

TEST_F(PriceTest, TwoWorkstationsPricingAtOnceMakeOneRowEach) {
    std::unique_ptr<QProcess> workers[2];
    for (int w = 0; w < 2; ++w) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(DataEnv, dataPath);
        env.insert(ProgramEnv, programDir.path());
        env.insert(WorkerEnv, QString::number(w + 1));
        // Lets the workers run without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        workers[w] = std::make_unique<QProcess>();
        workers[w]->setProcessEnvironment(env);
        workers[w]->setProcessChannelMode(QProcess::MergedChannels);
        workers[w]->start(QCoreApplication::applicationFilePath(),
                          {"--gtest_filter=PriceTwoProcesses.Worker"});
        ASSERT_TRUE(workers[w]->waitForStarted(10000));
    }
    QFile go(dataPath + "go");
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    for (auto &worker : workers) {
        ASSERT_TRUE(worker->waitForFinished(120000));
        const QString output = QString::fromUtf8(worker->readAll());
        EXPECT_EQ(worker->exitCode(), 0) << output.toStdString();
        // The exit code is also 0 when the worker test was skipped, so the output must say that
        // one test passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
    EXPECT_EQ(Rows("Prices.kv3", "SELECT Price FROM PriceLevel GROUP BY Price, RTPrice "
                                 "HAVING COUNT(*) > 1")
                  .rows.size(),
              0u);
    // Grouping finds doubled rows but not missing ones; the totals cover both. Three levels and
    // four pairs were there before, and the two workers together add 25 of each, not 50.
    EXPECT_EQ(Count("Prices.kv3", "PriceLevel"), 3 + Keys);
    EXPECT_EQ(Rows("Prices.kv3", "SELECT ZoneA FROM ZoneGrid GROUP BY ZoneA, ZoneB "
                                 "HAVING COUNT(*) > 1")
                  .rows.size(),
              0u);
    EXPECT_EQ(Count("Prices.kv3", "ZoneGrid"), 4 + Keys);
    EXPECT_EQ(Rows("Prices.kv3", "SELECT ZoneGrid FROM ZonePriorityPrice GROUP BY ZoneGrid, "
                                 "Priority HAVING COUNT(*) > 1")
                  .rows.size(),
              0u);
}
