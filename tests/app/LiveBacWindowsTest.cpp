// The live backup window driving passes (sets, limits, cancel, failures, a
// file held elsewhere) and the database watch list.
#include "HeldElsewhere.h"
#include "StandStillWatch.h"
#include "WindowAccess.h"
#include "app/DBWatch.h"
#include "app/sfrmLiveBac.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/LiveBackup.h"
#include "data/MSAccessLayerKVT.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Seams.h"
#include "shared/HeldFileWait.h"
#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Builds a data folder with a live Jobs.kv3 and an empty copy of it in each of the two backup
// sets. Passes copy from the first into one of the others, so a test can tell the progress by
// counting rows in a set.
struct LiveBacWindowTest : ::testing::Test {
    QTemporaryDir dir;
    ScopedScriptedDialogs dialogs;
    QString dataPath;

    void SetUp() override {
        dataPath = dir.path() + "/";
        KVTGlobals::DataPath = dataPath;
        Seams::SetProgramFolder(dir.path());
        MSAccessLayerShared::InitDataLayer();
        // The backup copies need the same table and columns as the live file; a later test renames
        // one column to provoke a failure.
        for (const QString &folder : {dataPath, dataPath + "LiveBac1/", dataPath + "LiveBac2/"}) {
            QDir().mkpath(folder);
            SqliteDb::Open(folder + "Jobs.kv3", SqliteDb::OpenMode::Create)
                ->Exec(
                    "CREATE TABLE Job (SerialNumber LONG, ChangeNumber LONG, Requestor TEXT(30))");
        }
    }
    void TearDown() override {
        // Asked first, because Instance() would otherwise open a new window just to close it.
        if (sfrmLiveBac::IsLoaded())
            WindowAccess::Instance<sfrmLiveBac>()->close();
        if (DBWatch::IsLoaded())
            WindowAccess::Instance<DBWatch>()->close();
        // Deletions that closing has only posted are carried out now, before the databases go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HeldFile::ShowsWait::SetDefault(nullptr, nullptr);
        MSAccessLayerShared::CloseAllDatabases();
        KVTGlobals::DataPath.clear();
        Seams::ResetAll();
    }
    // Adds jobs numbered 1 to n, with the change number equal to the serial. A second call starts
    // again at 1, so a test that fills the table twice empties it in between.
    void AddJobs(int n) {
        auto db = SqliteDb::Open(dataPath + "Jobs.kv3");
        // One transaction for all rows, which spares SQLite a separate commit for each insert.
        db->Begin();
        for (int i = 1; i <= n; ++i)
            db->Execute("INSERT INTO Job VALUES (?, ?, 'x')", {Value(i), Value(i)});
        db->Commit();
    }
    // Counts the jobs in a set's own file, so the result shows what was written and not what the
    // window claims.
    int64_t BackedUp(int set) {
        return SqliteDb::Open(dataPath + LiveBackup::SetFolder(int16_t(set)) + "Jobs.kv3")
            ->Scalar("SELECT COUNT(*) FROM Job")
            .ToInt64();
    }
};

TEST_F(LiveBacWindowTest, PassesOfAHundredAndTheSetSwitchAfterTheCompletePass) {
    // With a limit of 100 rows a pass, 250 jobs take three passes: 100, 100 and 50.
    AddJobs(250);
    sfrmLiveBac *w = WindowAccess::Instance<sfrmLiveBac>();
    Grid *g = w->vsFlexGrid1;
    EXPECT_EQ(w->windowTitle(), "LiveBac Central");
    // The heading and one line for each of the two sets; the lines of a run are added below them
    // by the first pass.
    EXPECT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->TextMatrix(2, 0), "Last LiveBac Two");
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 60000);
    // 0 means that no pass has run yet; the first one takes set 1.
    EXPECT_EQ(w->CurrentSet, 0);
    const char *captions[] = {"Start LiveBacs Now", "", "No Delays", "", "Cancel"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w->Command1[size_t(i)]->text(), captions[i]);
        // Buttons 1 and 3 are hidden and without a caption, but keep their places so that the
        // others keep their indexes.
        EXPECT_EQ(w->Command1[size_t(i)]->isHidden(), i % 2 == 1);
        EXPECT_EQ(w->Command1[size_t(i)]->objectName(), QString("Command1_%1").arg(i));
    }

    struct Step {
        int written;
        const char *complete;
        int nextSet;
    } steps[] = {{100, "No", 1}, {200, "No", 1}, {250, "Yes", 2}};
    // The written count is the running total in the set, while the grid's table line shows this
    // pass alone: the third pass brings the total to 250 by copying 50.
    for (const Step &s : steps) {
        w->Command1_Click(0);
        EXPECT_EQ(BackedUp(1), s.written);
        EXPECT_EQ(g->Rows(), 6);
        EXPECT_EQ(g->TextMatrix(5, 0), "Job");
        EXPECT_EQ(g->TextMatrix(5, 1), QString::number(s.written == 250 ? 50 : 100));
        EXPECT_EQ(g->TextMatrix(5, 3), s.complete);
        // Row 1 belongs to set 1 and repeats whether its latest pass was complete.
        EXPECT_EQ(g->TextMatrix(1, 3), s.complete);
        EXPECT_EQ(g->TextMatrix(4, 0), "LB 1 run finished");
        // The set is kept until a pass completes it and changes only then; switching earlier would
        // leave both sets half done.
        EXPECT_EQ(w->CurrentSet, s.nextSet);
        EXPECT_FALSE(w->Busy);
        EXPECT_TRUE(w->Timer1->isActive());
        EXPECT_TRUE(w->Command1[0]->isEnabled());
    }
    // Nothing may have reached the second set while the first was being filled.
    EXPECT_EQ(BackedUp(2), 0);
    // The next pass works on set 2 and starts it from the beginning: 100 of the 250 rows, so
    // incomplete again.
    w->DoLivebac();
    EXPECT_EQ(BackedUp(2), 100);
    EXPECT_EQ(g->TextMatrix(4, 0), "LB 2 run finished");
    EXPECT_EQ(g->TextMatrix(2, 3), "No");
}

TEST_F(LiveBacWindowTest, NoDelaysLiftsTheLimitForOnePass) {
    AddJobs(250);
    sfrmLiveBac *w = WindowAccess::Instance<sfrmLiveBac>();
    w->Command1_Click(2);
    // Far above the 250 jobs stored, so one pass can copy them all. The button stays disabled
    // until that pass has used the raised limit.
    EXPECT_EQ(w->RowLimit, 10000000);
    EXPECT_FALSE(w->Command1[2]->isEnabled());
    w->DoLivebac();
    EXPECT_EQ(BackedUp(1), 250);
    EXPECT_EQ(w->CurrentSet, 2);
    // The lifted limit holds for a single pass; afterwards the limit is back at 100 and the button
    // can be pressed again.
    EXPECT_EQ(w->RowLimit, 100);
    EXPECT_TRUE(w->Command1[2]->isEnabled());
}

TEST_F(LiveBacWindowTest, CancelOrCloseDuringAPassStopsItAndClosesTheWindow) {
    // Both ways of stopping must lead to the same message and the same closed window.
    for (bool byClose : {false, true}) {
        sfrmLiveBac *w = WindowAccess::Instance<sfrmLiveBac>();
        AddJobs(5);
        dialogs->prompts.clear();
        // The first yield of the pass lets the click (or the close) through.
        QTimer::singleShot(0, w, [w, byClose] {
            if (byClose)
                w->close();
            else
                w->Command1_Click(4);
        });
        // Returns only after the cancelled pass has ended and the window has closed, so w must not
        // be used from here on.
        w->DoLivebac();
        EXPECT_EQ(dialogs->Messages(),
                  QStringList{"LiveBacs were Cancelled by User - Not Complete!"});
        EXPECT_EQ(dialogs->Last().style, Msg::OKOnly | Msg::Critical);
        EXPECT_FALSE(sfrmLiveBac::IsLoaded());
        // Fewer than the five jobs were copied, which shows that the pass was really cut short and
        // not merely reported as cancelled.
        EXPECT_LT(BackedUp(1), 5);
        // Removes the closed window before the next one is asked for, so that the check below sees
        // a fresh object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A new window starts again with set 1.
        EXPECT_EQ(WindowAccess::Instance<sfrmLiveBac>()->CurrentSet, 0);
        WindowAccess::Instance<sfrmLiveBac>()->close();
        // The second round adds jobs 1 to 5 again and needs an empty table to start from.
        SqliteDb::Open(dataPath + "Jobs.kv3")->Exec("DELETE FROM Job");
    }
}

TEST_F(LiveBacWindowTest, CancelDuringAPassWithNothingToCopyClosesTheWindow) {
    sfrmLiveBac *w = WindowAccess::Instance<sfrmLiveBac>();
    // With no job stored there is no record to copy, so the cancellation has to be noticed outside
    // the copying of records.
    QTimer::singleShot(0, w, [w] { w->Command1_Click(4); });
    w->DoLivebac();
    EXPECT_EQ(dialogs->Messages(), QStringList{"LiveBacs were Cancelled by User - Not Complete!"});
    EXPECT_FALSE(sfrmLiveBac::IsLoaded());
}

TEST_F(LiveBacWindowTest, AFailureStopsThePassesUntilTheWindowIsOpenedAgain) {
    AddJobs(3);
    // Only the copy in set 1 loses the column. The source still has Requestor, and copying that
    // field of the first record fails.
    SqliteDb::Open(dataPath + "LiveBac1/Jobs.kv3")
        ->Exec("ALTER TABLE Job RENAME COLUMN Requestor TO Other");
    sfrmLiveBac *w = WindowAccess::Instance<sfrmLiveBac>();
    w->DoLivebac();
    EXPECT_EQ(dialogs->Messages(),
              QStringList{
                  "Error 3265 (Item not found in this collection.) has occured while copying field "
                  "Requestor in record 1 in table 'Job'.  Stopping LiveBacs!"});
    // The pass itself has ended, but neither the timer nor the start button may begin another one,
    // or the same failure would come up every minute.
    EXPECT_FALSE(w->Busy);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_FALSE(w->Command1[0]->isEnabled());
    // Cancel now closes the window.
    w->Command1_Click(4);
    EXPECT_FALSE(sfrmLiveBac::IsLoaded());
}

// Another workstation keeps every reader out of Clients.kv3, from before the
// pass or from the moment the pass reaches its Client table: the pass never
// stands the window's thread still and raises no box; it goes on with the
// other files, ends incomplete with the held file named in the window, and
// the passes go on. Once the file is let go, the next pass completes it.
TEST_F(LiveBacWindowTest, AFileHeldElsewhereLeavesThePassIncompleteAndNamedAndThePassesGoOn) {
    for (const QString &folder : {dataPath, dataPath + "LiveBac1/", dataPath + "LiveBac2/"})
        SqliteDb::Open(folder + "Clients.kv3", SqliteDb::OpenMode::Create)
            ->Exec("CREATE TABLE Client (SerialNumber LONG, ChangeNumber LONG, FirmName TEXT(40))");
    SqliteDb::Open(dataPath + "Clients.kv3")
        ->Exec("INSERT INTO Client VALUES (1, 1, 'Fenwick'), (2, 2, 'Calder'), (3, 3, 'Dorset')");
    AddJobs(3);
    // As the program shows every wait of the window's thread.
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    // Like BackedUp, but for either file and its table.
    const auto rows = [this](int set, const char *file, const char *table) {
        return SqliteDb::Open(dataPath + LiveBackup::SetFolder(int16_t(set)) + file)
            ->Scalar(QString("SELECT COUNT(*) FROM ") + table)
            .ToInt64();
    };
    // Joins the text of all cells, so that the search for the file name does not depend on where
    // the window shows it.
    const auto shown = [](Grid *g) {
        QStringList texts;
        for (int r = 0; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c)
                texts << g->TextMatrix(r, c);
        return texts.join(" | ");
    };
    const struct Case {
        const char *name;
        bool atTheClientTable;
    } cases[] = {{"held before the pass", false},
                 {"held from the moment the pass reaches the Client table", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The markers of the last case's hold lie in the data folder as
        // files of the pass; gone in the middle of a pass, they would be
        // taken for a missing file.
        for (const char *marker : {"held-Clients.kv3", "release-Clients.kv3"})
            QFile::remove(dataPath + marker);
        // Empties both sets, so that the counts of each round come from its own passes.
        for (int set : {1, 2})
            for (const char *file : {"Clients.kv3", "Jobs.kv3"})
                SqliteDb::Open(dataPath + LiveBackup::SetFolder(int16_t(set)) + file)
                    ->Exec(QString("DELETE FROM ") + (file[0] == 'C' ? "Client" : "Job"));
        // Shown for real, since the passes are started by simulated mouse clicks on its button.
        sfrmLiveBac::ShowWindow();
        sfrmLiveBac *w = WindowAccess::Instance<sfrmLiveBac>();
        Grid *g = w->vsFlexGrid1;
        dialogs->prompts.clear();
        // Were the pass to ask whether to keep trying, No.
        dialogs->answers = {Msg::No, Msg::No};
        std::optional<HeldElsewhere> held;
        std::optional<StandStillWatch> still;
        // Starts the hold first and the watch second, so that only the pass is measured and not
        // the taking of the file.
        const auto hold = [&] {
            held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Clients.kv3", "hold-exclusive");
            still.emplace();
        };
        if (!c.atTheClientTable)
            hold();
        // The pass writes a table's name into the first column when it gets to that table. The
        // grid's change signal therefore gives the exact moment for the second case.
        const QMetaObject::Connection reached =
            QObject::connect(g, &Grid::CellChanged, [&](int row, int col) {
                if (c.atTheClientTable && !held && col == 0 && g->TextMatrix(row, 0) == "Client")
                    hold();
            });
        QTest::mouseClick(w->Command1[0], Qt::LeftButton);
        // Needed before the hold is released: with the optional empty again, the next pass would
        // reach the Client table and take the file away once more.
        QObject::disconnect(reached);
        ASSERT_TRUE(still.has_value()) << "the pass reached the Client table";
        EXPECT_LT(still->Longest(), 1000) << "the window's thread stood still";
        EXPECT_EQ(dialogs->Messages(), QStringList())
            << dialogs->Messages().join(" | ").toStdString();
        EXPECT_TRUE(shown(g).contains("Clients.kv3")) << shown(g).toStdString();
        // Jobs.kv3 was copied in full, yet the set must not count as complete while Clients.kv3 is
        // missing from it.
        EXPECT_EQ(g->TextMatrix(1, 3), "No");
        EXPECT_EQ(rows(1, "Jobs.kv3", "Job"), 3) << "the other files went on";
        // Not stopped: the next pass comes with the timer, or at once on demand.
        EXPECT_TRUE(w->Timer1->isActive());
        EXPECT_TRUE(w->Command1[0]->isEnabled());
        // An incomplete pass keeps the set, so the next one returns to set 1 for the file that was
        // left out.
        EXPECT_EQ(w->CurrentSet, 1);

        // Lets go of the file; the same button then has to finish what the first pass left over.
        held.reset();
        QTest::mouseClick(w->Command1[0], Qt::LeftButton);
        EXPECT_EQ(rows(1, "Clients.kv3", "Client"), 3);
        EXPECT_EQ(g->TextMatrix(1, 3), "Yes");
        // The name of the held file must leave the window as soon as the file was backed up.
        EXPECT_FALSE(shown(g).contains("Clients.kv3")) << shown(g).toStdString();
        EXPECT_EQ(w->CurrentSet, 2);
        EXPECT_EQ(dialogs->Messages(), QStringList());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LiveBacWindowTest, WatchListShowsWorkspacesDatabasesAndHandleTables) {
    MSAccessLayerKVT::CreateWorkspaces();
    int16_t rs = 0;
    // Opens the live job file through the data layer and returns the recordset's handle in rs;
    // this is the one recordset the list has to count.
    MSAccessLayerKVT::OpenJobsRecordset(rs, "SELECT * FROM Job");
    int16_t own = 0;
    // Takes a handle directly and puts a database into it. Opened without a workspace of its own,
    // it must be listed under the default one.
    MSAccessLayerShared::GetFreeDBHandle(own);
    MSAccessLayerShared::DBHandles(own) = SqliteDb::Open(dataPath + "LiveBac1/Jobs.kv3");

    DBWatch *w = WindowAccess::Instance<DBWatch>();
    EXPECT_EQ(w->windowTitle(), "Open Database Watchlist");
    EXPECT_EQ(w->Timer1->interval(), 5000);
    // Only the heading so far: the list is filled by the button or the timer, not by opening the
    // window.
    EXPECT_EQ(w->vsFlexGrid1->Rows(), 1);
    w->Command1->click();
    // The button also shortens the refresh from 5 to 2 seconds.
    EXPECT_EQ(w->Timer1->interval(), 2000);

    Grid *g = w->vsFlexGrid1;
    QStringList names, counts;
    for (int r = 0; r < g->Rows(); ++r) {
        names << g->TextMatrix(r, 1);
        counts << g->TextMatrix(r, 2);
    }
    EXPECT_EQ(names, QStringList({"Database Name", "WS #Default Workspace#",
                                  "  " + dataPath + "LiveBac1/Jobs.kv3", "WS General",
                                  "  " + dataPath + "Jobs.kv3", "WS ChangeNum", "WS DControls",
                                  "WS LinkedDB", "Max DBHandle", "Max RSHandle"}));
    // Line for line with the names above: the live Jobs.kv3 has one open recordset, the copy in
    // LiveBac1 has none, and workspace lines carry no count.
    EXPECT_EQ(counts, QStringList({"Recordsets", "", "0", "", "1", "", "", "", "2", "1"}));
    // Row 3 is the line of workspace General and is bold; row 4 is the database below it and is
    // not.
    EXPECT_TRUE(g->CellFontBold(3, 1));
    EXPECT_FALSE(g->CellFontBold(4, 1));
    MSAccessLayerShared::CloseRecordSet(rs);
}

} // namespace

// Placed in the screen's bottom-right corner before it has its frame, the
// watch list is put back wholly on the screen once shown and framed.
TEST_F(LiveBacWindowTest, WatchListShownInTheCornerLiesWhollyOnTheScreen) {
    DBWatch::ShowWindow();
    DBWatch *w = WindowAccess::Instance<DBWatch>();
    // Lets the pending events of showing through, since the frame and the corrected position exist
    // only after them.
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->isVisible());
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    // Guards the test itself: without a frame around the window, the checks below would say
    // nothing about a framed one.
    EXPECT_GT(frame.width(), w->width()) << "the window has its frame";
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    // Lying on the screen is not enough, as a window in the middle would pass too. The frame's
    // edges must meet the edges of the available area.
    EXPECT_EQ(frame.right(), area.right()) << "still in the corner";
    EXPECT_EQ(frame.bottom(), area.bottom());
}
