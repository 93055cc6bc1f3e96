// Another workstation for the dispatch tests: a process of its own on a
// data folder, printing a line for each job it writes.
//   qv_dispatch_worker <data folder> change <edit serial> <done serial>
//       saves one new job ("J <serial>"), gives the first job a courier and
//       the status Paged, and sets the second one done.
//   qv_dispatch_worker <data folder> daily <go file>
//       today's scheduled runs once, "A <count>" after each added job
//   qv_dispatch_worker <data folder> dailyforever <go file>
//       today's scheduled runs again and again until killed
// With a go file the work starts only once that file exists, so that
// several workers start at once.
#include "data/DataGlobals.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "dispatch/ScheduledJobsModule.h"
#include "jobs/JobWriter.h"
#include "jobs/SampleJob.h"
#include "platform/Dialogs.h"
#include "platform/EndProgram.h"
#include "platform/Seams.h"
#include <QCoreApplication>
#include <QFileInfo>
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
void WaitFor(const QString &file) {
    while (!QFileInfo::exists(file))
        Seams::Sleep(1);
}

void RunDay() {
    ScheduledJobsModule::AddRunsForDay(QDate::currentDate(), [](int added) {
        std::printf("A %d\n", added);
        std::fflush(stdout);
    });
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Dialogs::Install(std::make_shared<ScriptedDialogs>());
    SetEndProgramThrows(true);
    KVTGlobals::DataPath = QString::fromLocal8Bit(argv[1]);
    KVTGlobals::DbUserName = QStringLiteral("S9");
    const QString mode = QString::fromLocal8Bit(argv[2]);
    auto arg = [&](int i) { return i < argc ? QString::fromLocal8Bit(argv[i]) : QString(); };
    MSAccessLayerShared::InitDataLayer();
    MSAccessLayerKVT::CreateWorkspaces();
    try {
        if (mode == QLatin1String("change")) {
            JobWriter::JobRecord fresh = SampleJob::NewJob(2, 0);
            fresh.PriorityNumber = Value::Long(8);
            std::printf("J %d\n", JobWriter::Save(fresh).JobNumber);
            JobWriter::Save(Existing(arg(3).toInt(), 20));
            JobWriter::Save(Existing(arg(4).toInt(), 50));
        } else if (mode == QLatin1String("daily")) {
            WaitFor(arg(3));
            RunDay();
        } else if (mode == QLatin1String("dailyforever")) {
            WaitFor(arg(3));
            for (;;)
                RunDay();
        } else {
            return 2;
        }
    } catch (const ProgramEnded &e) {
        std::fprintf(stderr, "ended: %s\n", qPrintable(e.Text));
        return 3;
    } catch (const DataError &e) {
        std::fprintf(stderr, "data error %d: %s\n", e.Number, qPrintable(e.Description));
        return 4;
    }
    std::fflush(stdout);
    MSAccessLayerShared::CloseAllDatabases();
    return 0;
}
