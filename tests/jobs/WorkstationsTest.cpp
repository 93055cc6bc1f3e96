// Several workstations saving, erasing and taking in jobs on one data
// folder at once, each a process of its own.
#include "data/LiveBackup.h"
#include "jobs/JobSaveFixture.h"
#include "jobs/JobSaveFlow.h"
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <map>
#include <set>
#include <sys/types.h>

namespace {
std::unique_ptr<QProcess> StartWorker(const QStringList &args) {
    auto p = std::make_unique<QProcess>();
    p->start(QV_JOB_WORKER, args);
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

// The serials a worker printed after the given word.
std::vector<int32_t> Printed(const QByteArray &out, const QString &word) {
    std::vector<int32_t> serials;
    for (const QString &line : QString::fromLatin1(out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        if (f.size() == 2 && f[0] == word)
            serials.push_back(f[1].toInt());
    }
    return serials;
}

void Touch(const QString &path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

struct WorkstationsTest : JobSaveTest {
    int64_t One(const QString &sql) const { return Jobs(sql).rows[0][0].ToInt64(); }

    // Every job has exactly its 3 stops and 4 line items, no row belongs to
    // no job, and no change number was written twice.
    void ExpectWholeJobs() const {
        EXPECT_EQ(
            One("SELECT COUNT(*) FROM Job j WHERE "
                "(SELECT COUNT(*) FROM JobStop s WHERE s.JobNumber = j.SerialNumber) <> 3 OR "
                "(SELECT COUNT(*) FROM JobLineItem l WHERE l.JobNumber = j.SerialNumber) <> 4"),
            0);
        EXPECT_EQ(One("SELECT COUNT(*) FROM JobStop WHERE JobNumber NOT IN (SELECT SerialNumber "
                      "FROM Job)"),
                  0);
        EXPECT_EQ(One("SELECT COUNT(*) FROM JobLineItem WHERE JobNumber NOT IN "
                      "(SELECT SerialNumber FROM Job)"),
                  0);
        for (const char *t : {"Job", "JobStop", "JobLineItem"})
            EXPECT_EQ(One(QString("SELECT COUNT(*) - COUNT(DISTINCT ChangeNumber) FROM ") + t), 0)
                << t;
        EXPECT_EQ(File("Jobs.kv3")->Scalar("PRAGMA integrity_check").ToText(), "ok");
    }
};

TEST_F(WorkstationsTest, FourWorkstationsSaveWhileAFifthErases) {
    const QString go = dataPath + "go", stop = dataPath + "stop";
    const int workers = 4, jobs = 100;
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int i = 0; i < workers; ++i)
        savers.push_back(StartWorker({dataPath, "save", QString::number(jobs), go}));
    auto eraser = StartWorker({dataPath, "erase", stop, go});
    Touch(go);

    std::set<int32_t> serials;
    for (auto &p : savers) {
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const std::vector<int32_t> mine = Printed(p->readAllStandardOutput(), "J");
        EXPECT_EQ(mine.size(), size_t(jobs));
        for (int32_t s : mine)
            EXPECT_TRUE(serials.insert(s).second) << "job " << s << " twice";
    }
    Touch(stop);
    ASSERT_TRUE(eraser->waitForFinished(60000));
    EXPECT_EQ(eraser->exitCode(), 0) << eraser->readAllStandardError().toStdString();
    const std::vector<int32_t> erased = Printed(eraser->readAllStandardOutput(), "E");
    EXPECT_GT(erased.size(), 0u);

    EXPECT_EQ(Count("Jobs.kv3", "Job"), workers * jobs);
    EXPECT_EQ(*serials.rbegin(), 2026000000 + workers * jobs);
    ExpectWholeJobs();
    EXPECT_EQ(One("SELECT COUNT(*) FROM Job WHERE Reference LIKE 'ERASED%'"),
              int64_t(std::set<int32_t>(erased.begin(), erased.end()).size()));
    // An erased job's rows are blanked with it; a saved one's carry its serial.
    EXPECT_EQ(One("SELECT COUNT(*) FROM JobStop s JOIN Job j ON s.JobNumber = j.SerialNumber "
                  "WHERE (j.Reference LIKE 'ERASED%') <> (s.SortOrder = 999)"),
              0);
    EXPECT_EQ(One("SELECT COUNT(*) FROM JobLineItem l JOIN Job j ON l.JobNumber = j.SerialNumber "
                  "WHERE (j.Reference LIKE 'ERASED%') <> (l.PricingMethod = 0)"),
              0);
    EXPECT_EQ(One("SELECT COUNT(DISTINCT SerialNumber) FROM JobStop"), workers * jobs * 3);
}

TEST_F(WorkstationsTest, AWorkstationKilledInTheMiddleOfSavesLeavesWholeJobsOnly) {
    const QString go = dataPath + "go";
    Touch(go);
    int printed = 0;
    for (int round = 0; round < 3; ++round) {
        auto p = StartWorker({dataPath, "forever", go});
        QByteArray out;
        while (out.count('\n') < 15 && p->state() == QProcess::Running) {
            p->waitForReadyRead(5000);
            out += p->readAllStandardOutput();
        }
        // Killed a moment later, wherever it is then.
        QThread::usleep(1000 + 1700 * round);
        ::kill(pid_t(p->processId()), SIGKILL);
        p->waitForFinished(10000);
        out += p->readAllStandardOutput();
        printed += int(Printed(out, "J").size());
    }
    EXPECT_GE(Count("Jobs.kv3", "Job"), printed);
    ExpectWholeJobs();
}

TEST_F(WorkstationsTest, TwoWorkstationsTakingInOneWebJobMakeOneLocalJob) {
    const QString go = dataPath + "go";
    auto a = StartWorker({dataPath, "take", "57", go});
    auto b = StartWorker({dataPath, "take", "57", go});
    Touch(go);
    std::vector<int32_t> saved, taken;
    for (auto *p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QByteArray out = p->readAllStandardOutput();
        for (int32_t s : Printed(out, "SAVED"))
            saved.push_back(s);
        for (int32_t s : Printed(out, "TAKEN"))
            taken.push_back(s);
    }
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], saved[0]);
    EXPECT_EQ(One("SELECT COUNT(*) FROM Job WHERE ExternalJobNumber = 57"), 1);
    ExpectWholeJobs();
}

// A workstation takes its job's number and is held back before it commits
// while another saves thirty jobs and a backup pass runs: the next pass
// still copies the held job, as its number commits before the later ones.
TEST_F(WorkstationsTest, AJobHeldBackBehindLaterSavesStillReachesTheLiveBackup) {
    const QString go = dataPath + "go", paused = dataPath + "paused", resume = dataPath + "resume";
    Touch(go);
    auto pass = [] {
        LiveBackup::PassHooks hooks;
        hooks.RowLimit = [] { return LiveBackup::NoDelaysRowLimit; };
        const LiveBackup::PassResult r = LiveBackup::RunPass(1, hooks);
        EXPECT_EQ(r.End, LiveBackup::PassEnd::Normal) << r.Message.toStdString();
    };
    pass(); // makes the backup set
    auto w = StartWorker({dataPath, "paused", paused, resume});
    for (int i = 0; i < 6000 && !QFile::exists(paused) && w->state() != QProcess::NotRunning; ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(paused)) << w->readAllStandardError().toStdString();
    auto b = StartWorker({dataPath, "save", "30", go});
    b->waitForFinished(3000); // unless it has to wait for the held save
    pass();
    Touch(resume);
    for (auto *p : {w.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const std::vector<int32_t> held = Printed(w->readAllStandardOutput(), "J");
    ASSERT_EQ(held.size(), 1u);
    pass();
    auto backup = SqliteDb::Open(dataPath + LiveBackup::SetFolder(1) + "Jobs.kv3");
    EXPECT_EQ(
        backup->Scalar("SELECT COUNT(*) FROM Job WHERE SerialNumber = ?", {Value::Long(held[0])})
            .ToInt64(),
        1);
    EXPECT_EQ(backup->Scalar("SELECT COUNT(*) FROM Job").ToInt64(), 31);
}

// Another workstation holds the web-jobs file while a web job is accepted:
// the job and the web job's removal go together, so nothing is written and
// the user is told; once the file is free, Accept stores the job once and
// the web job is gone.
TEST_F(WorkstationsTest, AWebJobTakenInWhileItsFileIsHeldElsewhereIsSavedWholeOrNotAtAll) {
    MSAccessLayerShared::SetCounterConflictWaitMs(20);
    File("ExternalJobs.kv3")
        ->Exec("INSERT INTO ExternalJob (SerialNumber, ClientNumber, Requestor) "
               "VALUES (58, 40, 'Web Pat')");
    File("ExternalJobs.kv3")
        ->Exec("INSERT INTO ExternalJobStop (SerialNumber, ExternalJobNumber, DestinationID, "
               "SortOrder) VALUES (1, 58, 1001, 1), (2, 58, 2001, 2)");
    const QString held = dataPath + "held", release = dataPath + "release";
    auto holder = StartWorker({dataPath, "hold", "ExternalJobs.kv3", held, release});
    for (int i = 0; i < 6000 && !QFile::exists(held) && holder->state() != QProcess::NotRunning;
         ++i)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(held)) << holder->readAllStandardError().toStdString();

    JobSaveFlow::JobSaveInput in;
    in.Requester = "Web Pat";
    in.Job = NewJob();
    in.Job.ExternalJobNumber = 58;
    in.Status.ActiveStops = 3;
    JobStatusRule::ContactPersonRefusal memory;
    dialogs->answers = {Msg::No}; // to the seventh "Retry?"
    JobSaveFlow::SaveOutcome out = JobSaveFlow::WriteChanges(in, memory, DayCount::Now());
    EXPECT_TRUE(out.Abort);
    EXPECT_EQ(out.refusal, JobSaveFlow::Refusal::NotWritten);
    EXPECT_TRUE(dialogs->Last().text.startsWith("The job was not saved: "))
        << dialogs->Last().text.toStdString();
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 0);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJobStop"), 2);

    Touch(release);
    ASSERT_TRUE(holder->waitForFinished(60000));
    out = JobSaveFlow::WriteChanges(in, memory, DayCount::Now());
    EXPECT_FALSE(out.Abort);
    EXPECT_EQ(One("SELECT COUNT(*) FROM Job WHERE ExternalJobNumber = 58"), 1);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJob"), 0);
    EXPECT_EQ(Count("ExternalJobs.kv3", "ExternalJobStop"), 0);
    ExpectWholeJobs();
}
