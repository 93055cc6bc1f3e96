// A workstation for the job save tests: a process of its own that saves,
// erases or takes in jobs on a data folder, printing a line for each.
//   qv_job_worker <data folder> save <count> <go file>   "J <serial>" per job
//   qv_job_worker <data folder> forever <go file>        saves until killed
//   qv_job_worker <data folder> erase <stop file> <go file>
//                                                        "E <serial>" per erase
//   qv_job_worker <data folder> create                  makes every data file
//   qv_job_worker <data folder> take <web number> <go file>
//                                                        "SAVED <serial>" or "TAKEN <serial>"
//   qv_job_worker <data folder> paused <paused file> <resume file>
//                                                        saves one job, stopping right after
//                                                        taking its number: makes the paused
//                                                        file, goes on once the resume file
//                                                        exists; "J <serial>"
//   qv_job_worker <data folder> hold <file> <held file> <release file>
//                                                        holds the data file's write lock
//                                                        (makes the held file) until the
//                                                        release file exists
//   qv_job_worker <data folder> note <serial> <text>    saves the job's special
//                                                        instructions, with a fresh change number
// Each job is a new job with 3 stops and 4 line items. With a go file the
// work starts only once that file exists, so that several workers start at
// once.
#include "../../TestWorkstation.h"
#include "data/DBStructure.h"
#include "data/SqliteDb.h"
#include "jobs/JobEraser.h"
#include "jobs/JobWriter.h"
#include "jobs/SampleJob.h"
#include <QFile>
#include <cstdio>

int main(int argc, char **argv) {
    return TestWorkstation::Run(argc, argv, [](const TestWorkstation &station) {
        const QString mode = station.Mode();
        auto arg = [&](int i) { return station.Arg(i); };
        if (mode == QLatin1String("create")) {
            DBDefinition::CreateDatabasesAt(KVTGlobals::DataPath);
        } else if (mode == QLatin1String("save")) {
            TestWorkstation::WaitFor(arg(4));
            for (int i = 0, n = arg(3).toInt(); i < n; ++i)
                TestWorkstation::Say("J", JobWriter::Save(SampleJob::NewJob()).JobNumber);
        } else if (mode == QLatin1String("forever")) {
            TestWorkstation::WaitFor(arg(3));
            for (;;)
                TestWorkstation::Say("J", JobWriter::Save(SampleJob::NewJob()).JobNumber);
        } else if (mode == QLatin1String("erase")) {
            TestWorkstation::WaitFor(arg(4));
            auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Jobs.kv3"));
            while (!QFileInfo::exists(arg(3))) {
                const Value next =
                    db->Scalar(QStringLiteral("SELECT SerialNumber FROM Job WHERE Reference = 'PO "
                                              "1' ORDER BY random() LIMIT 1"));
                if (next.IsNull()) {
                    Seams::Sleep(2);
                    continue;
                }
                if (JobEraser::EraseJob(next.ToLong(), DayCount::Today()).Found)
                    TestWorkstation::Say("E", next.ToLong());
            }
        } else if (mode == QLatin1String("take")) {
            TestWorkstation::WaitFor(arg(4));
            const JobWriter::SaveResult r =
                JobWriter::Save(SampleJob::NewJob(3, 4, arg(3).toInt()));
            if (r.outcome == JobWriter::Outcome::Saved)
                TestWorkstation::Say("SAVED", r.JobNumber);
            else
                TestWorkstation::Say("TAKEN", r.LocalJob);
        } else if (mode == QLatin1String("paused")) {
            const QString paused = arg(3), resume = arg(4);
            MSAccessLayerShared::SetNumbersTakenHook([paused, resume](int16_t table) {
                if (table != 101 || QFileInfo::exists(paused))
                    return;
                QFile(paused).open(QIODevice::WriteOnly);
                TestWorkstation::WaitFor(resume);
            });
            TestWorkstation::Say("J", JobWriter::Save(SampleJob::NewJob()).JobNumber);
        } else if (mode == QLatin1String("hold")) {
            TestWorkstation::HoldFile(arg(3), arg(4), arg(5));
        } else if (mode == QLatin1String("note")) {
            int32_t change = 0;
            MSAccessLayerShared::GetNextChangeNumber(101, change);
            SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Jobs.kv3"))
                ->Execute(QStringLiteral("UPDATE Job SET SpecialInst = ?, ChangeNumber = ? "
                                         "WHERE SerialNumber = ?"),
                          {Value(arg(4)), Value::Long(change), Value::Long(arg(3).toInt())});
        } else {
            return 2;
        }
        return 0;
    });
}
