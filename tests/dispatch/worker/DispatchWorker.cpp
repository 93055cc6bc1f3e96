// Another workstation for the dispatch tests: a process of its own on a
// data folder, printing a line for each job it writes.
//   qv_dispatch_worker <data folder> change <edit serial> <done serial>
//       saves one new job ("J <serial>"), gives the first job a courier and
//       the status Paged, and sets the second one done.
//   qv_dispatch_worker <data folder> set <serial> <status> [<paused file> <resume file>]
//       gives an existing job the courier 5 and the status; with the two
//       files it stops right after taking the job's change number, makes
//       the paused file and goes on once the resume file exists.
//   qv_dispatch_worker <data folder> daily <go file>
//       today's scheduled runs once, "A <count>" after each added job
//   qv_dispatch_worker <data folder> dailyforever <go file>
//       today's scheduled runs again and again until killed
//   qv_dispatch_worker <data folder> dailypause <go file> <jobs> <paused file>
//       today's scheduled runs once, stopping for good inside the write of
//       the job after the first <jobs> (its numbers taken, its rows not yet
//       written): makes the paused file and waits there to be killed
//   qv_dispatch_worker <data folder> lock <ms>
//       holds the Job file's exclusive lock for ms milliseconds: "L" once
//       it holds it, "U" once it let it go
// With a go file the work starts only once that file exists, so that
// several workers start at once.
#include "../../TestWorkstation.h"
#include "data/SqliteDb.h"
#include "dispatch/ScheduledJobsModule.h"
#include "jobs/JobWriter.h"
#include "jobs/SampleJob.h"
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {
JobWriter::JobRecord Existing(int32_t serial, int16_t status) {
    JobWriter::JobRecord j = SampleJob::NewJob(0, 0);
    j.JobNumber = serial;
    j.Status = status;
    j.CourierNumber = Value::Long(5);
    j.PriorityNumber = Value::Long(8);
    return j;
}

void RunDay() {
    ScheduledJobsModule::AddRunsForDay(QDate::currentDate(), [](int added) {
        std::printf("A %d\n", added);
        std::fflush(stdout);
    });
}
} // namespace

int main(int argc, char **argv) {
    return TestWorkstation::Run(argc, argv, [](const TestWorkstation &station) {
        const QString mode = station.Mode();
        auto arg = [&](int i) { return station.Arg(i); };
        if (mode == QLatin1String("change")) {
            JobWriter::JobRecord fresh = SampleJob::NewJob(2, 0);
            fresh.PriorityNumber = Value::Long(8);
            std::printf("J %d\n", JobWriter::Save(fresh).JobNumber);
            JobWriter::Save(Existing(arg(3).toInt(), 20));
            JobWriter::Save(Existing(arg(4).toInt(), 50));
        } else if (mode == QLatin1String("set")) {
            const QString paused = arg(5), resume = arg(6);
            if (!paused.isEmpty())
                MSAccessLayerShared::SetNumbersTakenHook([paused, resume](int16_t table) {
                    if (table != 101 || QFileInfo::exists(paused))
                        return;
                    QFile(paused).open(QIODevice::WriteOnly);
                    TestWorkstation::WaitFor(resume);
                });
            std::printf(
                "J %d\n",
                JobWriter::Save(Existing(arg(3).toInt(), int16_t(arg(4).toInt()))).JobNumber);
        } else if (mode == QLatin1String("daily")) {
            TestWorkstation::WaitFor(arg(3));
            RunDay();
        } else if (mode == QLatin1String("dailypause")) {
            const int jobs = arg(4).toInt();
            const QString paused = arg(5);
            int taken = 0;
            MSAccessLayerShared::SetNumbersTakenHook([&taken, jobs, paused](int16_t table) {
                if (table != 101 || ++taken <= jobs)
                    return;
                QFile(paused).open(QIODevice::WriteOnly);
                for (;;)
                    QThread::sleep(1);
            });
            TestWorkstation::WaitFor(arg(3));
            RunDay();
        } else if (mode == QLatin1String("dailyforever")) {
            TestWorkstation::WaitFor(arg(3));
            for (;;)
                RunDay();
        } else if (mode == QLatin1String("lock")) {
            auto jobs = SqliteDb::Open(QDir(arg(1)).filePath(QStringLiteral("Jobs.kv3")));
            jobs->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
            std::printf("L\n");
            std::fflush(stdout);
            QThread::msleep(arg(3).toULong());
            jobs->Exec(QStringLiteral("COMMIT"));
            std::printf("U\n");
        } else {
            return 2;
        }
        return 0;
    });
}
