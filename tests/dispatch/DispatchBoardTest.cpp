// The dispatch board: its load, the background refresh's row rules, the
// remembered sort, the web-jobs warning and the job editor's answers.
#include "DispatchFixture.h"
#include "WindowAccess.h"
#include "jobs/EditJob.h"
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <sqlite3.h>

using namespace DispatchBoardRows;

namespace {
const QColor Red = ColorFromBGR(0xFF);
const QColor Blue = ColorFromBGR(0xFF0000);
} // namespace

TEST_F(DispatchTest, LoadShowsEveryOpenJobAndStartsAtTheHighestChangeNumber) {
    PutJob(101, "15", Hot, 45, 0, 10);
    PutJob(102, "20", 1, 10, 5, 11);
    PutJob(103, "NULL", Hot, 500, 0, 90); // done: the highest number, not on the board
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (1, 101, 1001, 1), (2, 101, 2001, 2)");
    Dispatch *b = OpenBoard();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), "Dispatch Screen");
    EXPECT_EQ(Jobs(b), QStringList({"101", "102"}));
    EXPECT_EQ(b->LastChangeNumber, 90);
    const int r = b->Rows().FindRow(101);
    EXPECT_EQ(b->vsfgJobs->TextDisplay(r, ColStatus), "Ready");
    EXPECT_EQ(b->vsfgJobs->TextDisplay(r, ColPriority), "HOT");
    EXPECT_EQ(Cell(b, 101, ColMinutes), "75");
    EXPECT_EQ(b->vsfgJobs->CellForeColor(r, ColMinutes), Red); // no courier after 45 minutes
    EXPECT_EQ(Cell(b, 101, ColPickup), "Alpha Corp");
    EXPECT_EQ(Cell(b, 101, ColDeliver), "Beta Labs");
    EXPECT_EQ(Cell(b, 101, ColLegs), "");
    EXPECT_EQ(Cell(b, 102, ColMinutes), "(NA)"); // the standard priority has no times
    EXPECT_EQ(Cell(b, 102, ColLegs), "?");       // no stops to summarise
    EXPECT_TRUE(b->AutoRefresh);
    EXPECT_TRUE(b->tmrRefreshChanges->isActive());
    EXPECT_EQ(b->tmrRefreshChanges->interval(), 30000);
    EXPECT_TRUE(b->txtRefreshTime->text().endsWith(" secs."));

    // The first refresh asks only for what changed after the load.
    Refresh(b);
    EXPECT_EQ(b->lblActivityBanner->text(), "Checked 0 records, updated 0.");
    EXPECT_TRUE(b->lblActivityBanner->isHidden());
    EXPECT_EQ(b->LastChangeNumber, 90);

    // The menu command while the board is open says so and opens no second one.
    Dispatch::OpenFromMenu();
    EXPECT_EQ(dialogs->Last().text,
              "The Dispatch Window is already in use.  You must close it first.");
    EXPECT_EQ(WindowAccess::Instance<Dispatch>(), b);
}

TEST_F(DispatchTest, RefreshAddsRewritesAndRemovesRows) {
    PutJob(201, "15", Hot, 45, 0, 1);
    PutJob(202, "20", Hot, 10, 5, 2);
    PutJob(203, "30", Hot, 10, 5, 3);
    PutJob(204, "NULL", Hot, 10, 5, 4);
    Dispatch *b = OpenBoard();
    b->SortBoard(ColJob, 2); // the dispatcher's sort: newest job first
    EXPECT_EQ(b->vsfgJobs->CellForeColor(b->Rows().FindRow(201), ColMinutes), Red);

    struct Change {
        const char *what;
        int32_t job;
        const char *undone;
        int32_t courier;
        const char *status; // on the board afterwards, or nullptr when not
    };
    const Change changes[] = {
        {"rewritten: a courier assigned", 201, "30", 5, "30"},
        {"set done elsewhere", 202, "NULL", 5, nullptr},
        {"new, not done", 205, "15", 0, "15"},
        {"done and not on the board", 204, "NULL", 5, nullptr},
        {"new with a Null status", 206, "NULL", 0, nullptr},
        {"new with status 0", 207, "0", 0, nullptr},
    };
    int32_t change = 10;
    for (const Change &c : changes)
        PutJob(c.job, c.undone, Hot, 45, c.courier, ++change);
    Refresh(b);

    for (const Change &c : changes)
        EXPECT_EQ(Cell(b, c.job, ColStatus), c.status ? c.status : "(not on the board)") << c.what;
    EXPECT_EQ(b->lblActivityBanner->text(), "Checked 6 records, updated 3.");
    EXPECT_EQ(b->LastChangeNumber, 16);
    // The remembered sort places the new job.
    EXPECT_EQ(Jobs(b), QStringList({"205", "203", "201"}));
    // The colour says what the rule says now: a courier came, so no red.
    EXPECT_EQ(b->vsfgJobs->CellForeColor(b->Rows().FindRow(201), ColMinutes), QColor());
    EXPECT_EQ(Cell(b, 205, ColMinutes), "75");
    EXPECT_EQ(b->vsfgJobs->CellForeColor(b->Rows().FindRow(205), ColMinutes), Red);
    EXPECT_FALSE(b->RefreshRunning);
    EXPECT_TRUE(b->tmrRefreshChanges->isActive());
}

TEST_F(DispatchTest, SortingKeepsTheCurrentJobAndIsAppliedAgainAfterALoad) {
    PutJob(301, "30", Hot, 45, 5, 1);  // 75
    PutJob(302, "15", 1, 45, 0, 2);    // (NA)
    PutJob(303, "40", Hot, 45, 0, 3);  // Done
    PutJob(304, "20", Hot, 130, 5, 4); // -10
    PutJob(305, "15", 0, 45, 0, 5);    // no priority: empty
    Dispatch *b = OpenBoard();
    Grid *g = b->vsfgJobs;
    g->SetRow(b->Rows().FindRow(302));
    auto column = [&](int col) {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    };
    auto expectCurrent = [&](int32_t job, const char *after) {
        EXPECT_EQ(g->TextMatrix(g->Row(), ColJob), QString::number(job)) << after;
        EXPECT_EQ(g->CellBackColor(g->Row(), ColJob), ColorFromBGR(0xFFFF00)) << after;
    };

    for (int click = 0; click < 2; ++click) { // ascending whatever the order asked
        b->vsfgJobs_HeaderClick(ColStatus);
        EXPECT_EQ(column(ColStatNum), QStringList({"15", "15", "20", "30", "40"}));
        expectCurrent(302, "status sort");
    }
    b->vsfgJobs_HeaderClick(ColPriority);
    b->vsfgJobs_HeaderClick(ColPriority);
    EXPECT_EQ(column(ColPriNum), QStringList({"0", "1", "8", "8", "8"}));
    expectCurrent(302, "priority sort");
    b->vsfgJobs_HeaderClick(ColMinutes);
    // Numbers as numbers, before the texts.
    const QStringList minutesAscending = {"-10", "75", "", "(NA)", "Done"};
    EXPECT_EQ(column(ColMinutes), minutesAscending);
    expectCurrent(302, "minutes sort");
    g->SetRow(g->Rows() - 1);
    const QString last = g->TextMatrix(g->Row(), ColJob);
    b->vsfgJobs_HeaderClick(ColMinutes); // descending
    EXPECT_EQ(column(ColMinutes).first(), "Done");
    expectCurrent(last.toInt(), "descending, from the last row");

    b->vsfgJobs_HeaderClick(ColMinutes); // ascending again
    b->cmdFullRefresh_Click();
    EXPECT_EQ(column(ColMinutes), minutesAscending);
    EXPECT_EQ(b->SortColumn, int(ColMinutes));
    EXPECT_EQ(b->SortDirection, 1);
}

TEST_F(DispatchTest, WebJobsWarningShowsAtTheFourthCheckOfTheSameOldestJob) {
    Dispatch *b = OpenBoard();
    auto web = [&](const char *sql) { Exec("ExternalJobs.kv3", sql); };
    struct Step {
        const char *sql; // run before the check
        bool warned;
    };
    const Step steps[] = {
        {"INSERT INTO ExternalJob (SerialNumber) VALUES (900), (950)", false},
        {nullptr, false},
        {nullptr, false},
        {nullptr, true},
        {nullptr, true},
        {"DELETE FROM ExternalJob WHERE SerialNumber = 900", false},
        {nullptr, false},
        {nullptr, false},
        {nullptr, true},
        {"DELETE FROM ExternalJob", false},
    };
    int n = 0;
    for (const Step &s : steps) {
        ++n;
        if (s.sql)
            web(s.sql);
        b->UpdateExternalJobsStatus();
        EXPECT_EQ(!b->lblExternalJobsWarning->isHidden(), s.warned) << "check " << n;
    }
    EXPECT_EQ(b->lblExternalJobsWarning->text(), "Web Jobs Need Processing!");
}

TEST_F(DispatchTest, AFailedRefreshLeavesTheRowsAndTurnsTheTimerBackOn) {
    PutJob(401, "15", Hot, 45, 0, 1);
    Dispatch *b = OpenBoard();
    const QStringList before = Snapshot(b);
    b->tmrRefreshChanges->stop();
    b->RefreshRunning = true;
    DispatchRefreshResult failed;
    failed.Failed = true;
    failed.Error = "Error 3260: the file is locked";
    b->RefreshChangedJobs(failed);
    EXPECT_EQ(Snapshot(b), before);
    EXPECT_FALSE(b->RefreshRunning);
    EXPECT_TRUE(b->tmrRefreshChanges->isActive());
    EXPECT_TRUE(
        Logged().contains("Dispatch.RefreshChangedJobs failed: Error 3260: the file is locked"));
}

TEST_F(DispatchTest, ACancelledReadDeliversNothing) {
    PutJob(501, "15", Hot, 45, 0, 1);
    // Another workstation holds the Job file while the read waits on it.
    auto holder = File("Jobs.kv3");
    std::atomic<bool> reading{false};
    DispatchRefreshQuery::BeforeRead = [&] { reading = true; };
    auto waitForReading = [&] {
        QDeadlineTimer deadline(20000);
        while (!reading && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(reading);
        reading = false;
    };

    DispatchRefreshQuery query(MSAccessLayerShared::LinkedDBPath());
    int delivered = 0;
    size_t jobs = 0;
    QObject::connect(&query, &DispatchRefreshQuery::Finished, [&](const DispatchRefreshResult &r) {
        ++delivered;
        jobs = r.Jobs.size();
    });
    // A first read opens the connection and delivers the job.
    ASSERT_TRUE(query.Start(0));
    EXPECT_FALSE(query.Start(0)); // one read at a time
    QDeadlineTimer deadline(20000);
    while (delivered == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(jobs, 1u);
    reading = false;

    holder->Exec("BEGIN EXCLUSIVE");
    ASSERT_TRUE(query.Start(0));
    waitForReading();
    query.Cancel();
    holder->Exec("COMMIT");
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(query.Running());

    DispatchRefreshQuery::BeforeRead = nullptr;
}

// Closing the board while another workstation holds the Job file returns at
// once, whether its read is opening its connection (the first refresh) or
// waiting in a read; nothing of the read is applied.
TEST_F(DispatchTest, ClosingTheBoardDoesNotWaitForALock) {
    PutJob(511, "15", Hot, 45, 0, 1);
    auto holder = File("Jobs.kv3");
    for (bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "reading" : "opening its connection");
        Dispatch *b = OpenBoard();
        b->tmrRefreshChanges->stop();
        if (opened)
            Refresh(b);
        holder->Exec("BEGIN EXCLUSIVE");
        b->StartBackGroundRefresh();
        QElapsedTimer waiting;
        waiting.start();
        while (waiting.elapsed() < 300) // the read is now waiting on the lock
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QElapsedTimer closing;
        closing.start();
        b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_LT(closing.elapsed(), 1000);
        EXPECT_EQ(WindowAccess::Instance<Dispatch>(), nullptr);
        holder->Exec("COMMIT");
    }
}

// A Full Refresh while a read is outstanding: the read saw the files before
// the load, and nothing of it is applied over the load's rows.
TEST_F(DispatchTest, FullRefreshDropsTheReadStartedBeforeIt) {
    PutJob(521, "15", Hot, 45, 0, 1);
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (1, 521, 1001, 1), (2, 521, 2001, 2), (3, 521, 3001, 3)");
    Dispatch *b = OpenBoard();
    b->tmrRefreshChanges->stop();
    std::atomic<bool> held{false}, release{false}, returned{false};
    DispatchRefreshQuery::BeforeRead = [&] {
        held = true;
        QDeadlineTimer deadline(20000);
        while (!release && !deadline.hasExpired())
            QThread::msleep(1);
        returned = true;
    };
    PutJob(521, "20", Hot, 45, 5, 2);
    b->StartBackGroundRefresh();
    DispatchRefreshQuery::BeforeRead = nullptr;
    QDeadlineTimer deadline(20000);
    while (!held && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(held);

    b->cmdFullRefresh_Click();
    release = true;
    while (!returned && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int col : {ColLegs, ColPickup, ColStops, ColDeliver})
        EXPECT_NE(Cell(b, 521, col), "?") << col;
    EXPECT_EQ(Cell(b, 521, ColStatus), "20");
    EXPECT_EQ(Cell(b, 521, ColLegs), " 2");

    PutJob(521, "30", Hot, 45, 5, 3);
    Refresh(b);
    EXPECT_EQ(Cell(b, 521, ColStatus), "30");
    const QStringList refreshed = Snapshot(b);
    CloseBoard();
    EXPECT_EQ(Snapshot(OpenBoard()), refreshed);
}

// With no Priority row at all the Minutes pass does nothing: no "Done" for
// a signed job, and the board's change number stays where it was.
TEST_F(DispatchTest, AnEmptyPriorityTableLeavesTheMinutesAlone) {
    Exec("Prices.kv3", "DELETE FROM Priority");
    PutJob(531, "40", Hot, 45, 0, 7);
    Dispatch *b = OpenBoard();
    EXPECT_EQ(Cell(b, 531, ColMinutes), "");
    b->LastChangeNumber = 0;
    b->CalcTimeLeft();
    EXPECT_EQ(Cell(b, 531, ColMinutes), "");
    EXPECT_EQ(b->LastChangeNumber, 0);

    // One row, of another priority, and the pass runs.
    Exec("Prices.kv3", "INSERT INTO Priority (SerialNumber, Name, Code, ListOrder) "
                       "VALUES (2, 'Slow', 'SLO', 1)");
    b->CalcTimeLeft();
    EXPECT_EQ(Cell(b, 531, ColMinutes), "Done");
    EXPECT_EQ(b->LastChangeNumber, 7);
}

TEST_F(DispatchTest, TheJobEditorsAnswersAndTheInfoLabel) {
    PutJob(601, "15", Hot, 45, 0, 1);
    Exec("Jobs.kv3", "UPDATE Job SET IsSpecialInstructions = -1, SpecialInst = 'Back door' "
                     "WHERE SerialNumber = 601");
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (1, 601, 1001, 1)");
    Dispatch *b = OpenBoard();
    Grid *g = b->vsfgJobs;
    const int r = b->Rows().FindRow(601);
    EXPECT_EQ(Cell(b, 601, ColSI), "SI");

    g->SetRow(r);
    g->SetCol(ColSI);
    b->vsfgJobs_MouseDown();
    EXPECT_EQ(b->lblInformation->text(), "Special Instructions: \nBack door");
    EXPECT_FALSE(b->lblInformation->isHidden());
    g->SetCol(ColPickup);
    b->vsfgJobs_MouseDown();
    EXPECT_TRUE(b->lblInformation->text().startsWith("Trip Info:\n\nAlpha Corp\n1 Main St"));

    b->UpdateJob(601, 50, 1, 0, 5, false, QString());
    EXPECT_EQ(Cell(b, 601, ColStatus), "50");
    EXPECT_EQ(Cell(b, 601, ColPriority), "1");
    EXPECT_EQ(Cell(b, 601, ColCourier), "5");
    EXPECT_EQ(Cell(b, 601, ColSI), "");
    EXPECT_EQ(Cell(b, 601, ColPickup), "Alpha Corp"); // the stop summary read again
    EXPECT_EQ(g->CellForeColor(r, ColMinutes), QColor());
    const QStringList before = Snapshot(b);
    b->UpdateJob(699, 15, 1, 0, 0, false, QString()); // not on the board
    EXPECT_EQ(Snapshot(b), before);

    g->SetRow(r);
    b->cmdEditJob_Click();
    EXPECT_FALSE(b->tmrRefreshChanges->isActive());
    ASSERT_NE(WindowAccess::Instance<EditJob>(), nullptr);
    EXPECT_EQ(WindowAccess::Instance<EditJob>()->windowTitle(), "Edit Job 601");
    WindowAccess::Instance<EditJob>()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
