// The daily run against killed and concurrent workstations: only whole jobs
// are ever stored, each with all its stops and line items.
#include "DispatchFixture.h"
#include "dispatch/ScheduledJobsModule.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <set>

struct DailyRunWorkstationsTest : DispatchTest {
    static constexpr int Scheduled = 5;
    QString goFile;

    void SetUp() override {
        DispatchTest::SetUp();
        goFile = dataPath + "go";
        // Five scheduled jobs for every day, each with 3 stops and 4 line items.
        auto jobs = File("Jobs.kv3");
        for (int s = 1; s <= Scheduled; ++s) {
            Exec("SchdJobs.kv3",
                 QStringLiteral("INSERT INTO ScheduledJob (SerialNumber, ClientNumber, Active, "
                                "ReleaseTime, Reference, DayFlags, WeekFlags) VALUES "
                                "(%1, 40, -1, 0.3125, 'S%1', 127, 1)")
                     .arg(s));
            for (int k = 1; k <= 3; ++k)
                jobs->Execute("INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, "
                              "SortOrder) VALUES (?, ?, ?, ?)",
                              {Value::Long(100 * s + k), Value::Long(s), Value::Long(1001),
                               Value::Integer(int16_t(k))});
            for (int k = 1; k <= 4; ++k)
                jobs->Execute("INSERT INTO JobLineItem (SerialNumber, JobNumber, PricingMethod, "
                              "Stop1, Stop2, Amount, SortOrder) VALUES (?, ?, 2, ?, ?, 5, ?)",
                              {Value::Long(100 * s + k), Value::Long(s), Value::Long(100 * s + 1),
                               Value::Long(100 * s + 2), Value::Integer(int16_t(k))});
        }
        // Change and serial counters both past the stored rows: a copied
        // stop's serial is above 1000.
        for (int16_t table : {101, 121, 122})
            File("ChgNums.kv3")
                ->Execute("INSERT OR REPLACE INTO ChgNum (TableNum, ChangeNum, SerialNum) "
                          "VALUES (?, 1000, 1000)",
                          {Value::Integer(table)});
    }
    void StartWorker(QProcess &p, const char *mode) const {
        p.start(QV_DISPATCH_WORKER, {dataPath, mode, goFile});
        ASSERT_TRUE(p.waitForStarted());
    }
    void Go() const {
        QFile f(goFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Jobs made by the runs that lack a stop or a line item, or have too many.
    int64_t PartialJobs() const {
        return File("Jobs.kv3")
            ->Scalar("SELECT COUNT(*) FROM Job j WHERE "
                     "(SELECT COUNT(*) FROM JobStop s WHERE s.JobNumber = j.SerialNumber) <> 3 OR "
                     "(SELECT COUNT(*) FROM JobLineItem l WHERE l.JobNumber = j.SerialNumber "
                     "AND l.Stop1 > 1000 AND l.Stop2 > 1000) <> 4")
            .ToInt64();
    }
    // Copied rows whose job was never stored.
    int64_t OrphanRows() const {
        return File("Jobs.kv3")
            ->Scalar("SELECT (SELECT COUNT(*) FROM JobStop WHERE JobNumber > 1000 AND JobNumber "
                     "NOT IN (SELECT SerialNumber FROM Job)) + (SELECT COUNT(*) FROM JobLineItem "
                     "WHERE JobNumber > 1000 AND JobNumber NOT IN (SELECT SerialNumber FROM Job))")
            .ToInt64();
    }
};

TEST_F(DailyRunWorkstationsTest, AKilledRunLeavesOnlyWholeJobs) {
    QProcess worker;
    StartWorker(worker, "dailyforever");
    Go();
    // Let it add a few jobs, then kill it wherever it is.
    int lines = 0;
    while (lines < 12 && worker.waitForReadyRead(30000))
        lines += int(worker.readAll().count('\n'));
    ASSERT_GE(lines, 12);
    ::kill(pid_t(worker.processId()), SIGKILL);
    worker.waitForFinished();
    EXPECT_GE(Count("Jobs.kv3", "Job"), 12);
    EXPECT_EQ(PartialJobs(), 0);
    EXPECT_EQ(OrphanRows(), 0);
}

// A run killed part-way, then run again the same day: every scheduled job
// ends up added once, none twice, whole.
TEST_F(DailyRunWorkstationsTest, ARerunAfterAKilledRunAddsOnlyWhatItDidNotAdd) {
    Exec("SchdJobs.kv3", "UPDATE ScheduledJob SET Active = 0 WHERE SerialNumber > 3");
    const QString paused = dataPath + "paused";
    QProcess worker;
    // Killed inside the third job's write, the second job committed.
    worker.start(QV_DISPATCH_WORKER, {dataPath, "dailypause", goFile, "2", paused});
    ASSERT_TRUE(worker.waitForStarted());
    Go();
    for (int i = 0; i < 6000 && !QFileInfo::exists(paused); ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(paused)) << worker.readAllStandardError().toStdString();
    ::kill(pid_t(worker.processId()), SIGKILL);
    worker.waitForFinished();
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 2);

    const ScheduledJobsModule::RunResult r =
        ScheduledJobsModule::AddRunsForDay(QDate::currentDate());
    EXPECT_FALSE(r.Failed) << r.Error.toStdString();
    EXPECT_EQ(r.Added, 1);
    const SqliteResult refs =
        Rows("Jobs.kv3", "SELECT Reference, COUNT(*) FROM Job GROUP BY Reference");
    ASSERT_EQ(refs.rows.size(), 3u);
    for (const auto &row : refs.rows)
        EXPECT_EQ(row[1].ToLong(), 1) << row[0].ToText().toStdString();
    EXPECT_EQ(PartialJobs(), 0);
    EXPECT_EQ(OrphanRows(), 0);
}

TEST_F(DailyRunWorkstationsTest, TwoWorkstationsRunningAtOnceAddTwoFullSets) {
    QProcess first, second;
    StartWorker(first, "daily");
    StartWorker(second, "daily");
    Go();
    for (QProcess *p : {&first, &second}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 2 * Scheduled);
    const SqliteResult refs =
        Rows("Jobs.kv3", "SELECT Reference, COUNT(*) FROM Job GROUP BY Reference");
    ASSERT_EQ(refs.rows.size(), size_t(Scheduled));
    for (const auto &row : refs.rows)
        EXPECT_EQ(row[1].ToLong(), 2) << row[0].ToText().toStdString();
    EXPECT_EQ(PartialJobs(), 0);
    EXPECT_EQ(OrphanRows(), 0);
}
