// Another workstation reads a data file for a moment (a long read, as a
// backup copying it makes) while a step of the window's thread writes to
// it: the write's commit cannot go meanwhile. The step never stands still on
// it: its write is rolled back, the wait window names the file, and the
// whole write is run again from its start once the read has ended, stored
// once.
#include "AppFixture.h"
#include "HeldFileStep.h"
#include "WindowAccess.h"
#include "data/CleanChgNums.h"
#include "data/KVTIndex.h"
#include "data/SqliteDb.h"
#include "dispatch/ScheduledJobsModule.h"
#include "jobs/ExternalJobIntake.h"
#include "jobs/JobEraser.h"
#include "masterdata/frmEditPriority.h"
#include "shared/HeldFileWait.h"
#include <functional>

namespace {
// Runs eight writing steps of the program, one after another, each while its data file is held by
// a reader, and compares what ends up stored. The fixture turns the wait windows on over a freshly
// created data folder and turns them off again afterwards. One table of cases drives the test:
// each prepares its rows, runs its step under the hold, then has its query's rows compared with
// the expected text. The cases share one data folder, so rows left by an earlier case are still
// there for the later ones and their order matters.
struct CommitKeptOutStepsTest : CreatedDataTest {
    void SetUp() override {
        CreatedDataTest::SetUp();
        FormUtilsShared::ShowHeldFileWaitsEverywhere();
    }
    void TearDown() override {
        // The wait default is set through a static call and belongs to no test object, so it is
        // cleared here to keep it from reaching the next test.
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        // The priority case leaves its window open. It is closed before the base teardown, which
        // first delivers pending deletions and then closes the databases.
        if (frmEditPriority::IsLoaded())
            WindowAccess::Instance<frmEditPriority>()->close();
        CreatedDataTest::TearDown();
    }
    void Exec(const QString &file, const QString &sql) const {
        SqliteDb::Open(dataPath + file)->Exec(sql);
    }
    // The rows of a query, each its values joined by "|".
    QStringList Stored(const QString &file, const QString &sql) const {
        QStringList rows;
        for (const auto &row : SqliteDb::Open(dataPath + file)->Query(sql).rows) {
            QStringList values;
            // A null gives an empty field, so it reads the same as an empty text: the erased job's
            // client number shows as nothing between two bars.
            for (const Value &v : row)
                values << (v.IsNull() ? QString() : v.ToText());
            rows << values.join('|');
        }
        return rows;
    }
};
} // namespace

TEST_F(CommitKeptOutStepsTest,
       AWriteWhoseCommitAReadElsewhereKeepsOutIsRunAgainWholeOnceTheReadEnds) {
    const QString erased =
        "ERASED " + DayCount::ToDate(DayCount::Today()).toString(QStringLiteral("MM/dd/yyyy"));
    // In each case the held file is also the one the query reads, while prepare may fill a
    // different file that the step takes its input from.
    const struct Case {
        const char *name;
        const char *held;
        std::function<void()> prepare, step;
        const char *file, *query;
        QStringList stored;
    } cases[] = {
        {"a job's erasing",
         "Jobs.kv3",
         [this] {
             Exec("Jobs.kv3", "INSERT INTO Job (SerialNumber, ChangeNumber, ClientNumber, "
                              "Reference, UnInvoiced) VALUES (2026000050, 1, 40, 'R-1', -1)");
             // Both stops must lose their destination and get change numbers 1 and 2, so an
             // erasing that reached only the first stop would show.
             Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, "
                              "SortOrder) VALUES (5001, 2026000050, 7, 1), "
                              "(5002, 2026000050, 9, 2)");
         },
         [] { JobEraser::EraseJob(2026000050, DayCount::Today()); },
         "Jobs.kv3",
         "SELECT 'job', Reference, ClientNumber, ChangeNumber FROM Job UNION ALL "
         "SELECT 'stop', SerialNumber, DestinationID, ChangeNumber FROM JobStop",
         {"job|" + erased + "||1", "stop|5001|0|1", "stop|5002|0|2"}},
        {"a taken-in web job's removal",
         "ExternalJobs.kv3",
         [this] {
             // The second row shows that the removal takes job 7 alone.
             Exec("ExternalJobs.kv3", "INSERT INTO ExternalJob (SerialNumber, ClientNumber, "
                                      "Requestor) VALUES (7, 40, 'Pat'), (8, 40, 'Lee')");
         },
         [] { ExternalJobIntake::RemoveTakenIn(7); },
         "ExternalJobs.kv3",
         "SELECT SerialNumber, Requestor FROM ExternalJob",
         {"8|Lee"}},
        {"the daily run's job",
         "Jobs.kv3",
         [this] {
             // The schedule goes into a file that is not held; the step's job lands in the held
             // Jobs.kv3. The query filters on the reference because the erased job is still in
             // that table.
             Exec("SchdJobs.kv3", "INSERT INTO ScheduledJob (SerialNumber, ClientNumber, Active, "
                                  "ReleaseTime, Reference, DayFlags, WeekFlags) VALUES "
                                  "(31, 40, -1, 0.3125, 'Round', 127, 1)");
         },
         [] { ScheduledJobsModule::AddRunsForDay(DayCount::ToDate(DayCount::Today()), {}); },
         "Jobs.kv3",
         "SELECT Reference, ClientNumber FROM Job WHERE Reference = 'Round'",
         {"Round|40"}},
        {"a new priority",
         "Prices.kv3",
         [] { frmEditPriority::ShowWindow(); },
         [] { WindowAccess::Instance<frmEditPriority>()->Command1_Click(2); },
         "Prices.kv3",
         "SELECT COUNT(*), COUNT(DISTINCT SerialNumber) FROM Priority",
         {"4|4"}},
        {"the priorities' conversion",
         "Prices.kv3",
         [this] { Exec("Prices.kv3", "UPDATE Priority SET Active = 0, WebEnabled = 0"); },
         [] {
             KVTIndex::ConvertPriorities();
             // The upgrade closes its wait window once its steps are done.
             KVTIndex::WaitWindow(2, QString());
         },
         "Prices.kv3",
         "SELECT COUNT(*) FROM Priority WHERE Active = 0 OR WebEnabled = 0",
         {"0"}},
        {"the counters' reset",
         "ChgNums.kv3",
         [this] {
             // The reset must bring the serial counter to 71, the higher of these two. The
             // clean-up case prepares nothing and relies on these rows, whose change number 0 it
             // expects to become 1 and 2.
             Exec("Dests.kv3", "INSERT INTO Destination (SerialNumber, Sequence, IDSequence, "
                               "ChangeNumber, Active) VALUES (70, 1, 70001, 0, -1), "
                               "(71, 1, 71001, 0, -1)");
         },
         [] { DataSteps::ResetAllChgNums(); },
         "ChgNums.kv3",
         "SELECT ChangeNum, SerialNum FROM ChgNum WHERE TableNum = 103",
         {"0|71"}},
        {"the change numbers' clean-up",
         "Dests.kv3",
         [] {},
         [] {
             SchemaDefinition def;
             // The clean-up is handed this definition, so it has to be filled first.
             DBDefinition::BuildSchemaDefinition(def);
             DBStructure::CleanupChangeNumbers(def, KVTGlobals::DataPath);
         },
         "Dests.kv3",
         "SELECT SerialNumber, ChangeNumber FROM Destination ORDER BY SerialNumber",
         {"70|1", "71|2"}},
        {"the data version's record",
         "Defaults.kv3",
         [] {},
         [] { KVTIndex::SetDataVersion("3.9z"); },
         "Defaults.kv3",
         "SELECT VersionNum FROM Version WHERE VersionNum = '3.9z'",
         {"3.9z"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Preparation writes too, so it runs before the file is held.
        c.prepare();
        // Drops whatever earlier work prompted, so the message check below sees this step alone.
        dialogs->prompts.clear();
        HeldFileStep::HeldForAMoment(QV_FILE_HOLD_WORKER, dataPath, c.held, *dialogs, c.step,
                                     "hold-read");
        // The wait must pass without a message box.
        EXPECT_EQ(dialogs->Messages(), QStringList{});
        // The whole row list is compared, so a write stored twice or only in part fails: a
        // priority added twice would give 5 rows instead of 4.
        EXPECT_EQ(Stored(c.file, c.query), c.stored);
        // No event loop runs between the cases, so windows due for deletion are removed here
        // before the next case starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
