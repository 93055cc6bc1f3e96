// The board with other workstations: after one refresh it shows exactly the
// rows a fresh load shows, and another workstation's lock never holds up
// the board's window.
#include "DispatchFixture.h"
#include "ModalBox.h"
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <atomic>

TEST_F(DispatchTest, AfterOneRefreshTheBoardMatchesAFreshLoad) {
    PutJob(701, "15", Hot, 45, 0, 1);
    PutJob(702, "30", Hot, 130, 5, 2);
    PutJob(703, "20", 1, 10, 5, 3);
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (9001, 701, 1001, 1), (9002, 701, 2001, 2), (9003, 701, 1001, 3)");
    for (int16_t table : {101, 121, 122})
        SetCounter(table, 100);
    Dispatch *b = OpenBoard();
    b->SortBoard(DispatchBoardRows::ColMinutes, 1);

    QProcess other;
    other.start(QV_DISPATCH_WORKER, {dataPath, "change", "701", "702"});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    const QString added = QString::fromLatin1(other.readAllStandardOutput()).trimmed().mid(2);

    Refresh(b);
    const QStringList refreshed = Snapshot(b);
    EXPECT_EQ(b->lblActivityBanner->text(), "Checked 3 records, updated 3.");
    EXPECT_EQ(Cell(b, 701, DispatchBoardRows::ColStatus), "20");
    EXPECT_EQ(Cell(b, 702, DispatchBoardRows::ColStatus), "(not on the board)");
    EXPECT_EQ(Cell(b, added.toInt(), DispatchBoardRows::ColStatus), "15");

    CloseBoard();
    EXPECT_EQ(Snapshot(OpenBoard()), refreshed);
}

// Another workstation changes a job while a box of another window is up (a
// message nobody has answered yet): the board shows the change at its next
// refresh, behind the box, as it does with no box up.
TEST_F(DispatchTest, TheBoardShowsAnotherWorkstationsChangeBehindABoxOfAnotherWindow) {
    PutJob(701, "15", Hot, 45, 0, 1);
    SetCounter(101, 100);
    Dispatch *b = OpenBoard();
    b->tmrRefreshChanges->stop();
    QProcess other;
    other.start(QV_DISPATCH_WORKER, {dataPath, "set", "701", "20"});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_TRUE(ModalBox::SeenWhileUp(
        // The refresh comes due once the box is up, every few tenths of a
        // second rather than every 30.
        [b] { b->tmrRefreshChanges->start(200); },
        [b] { return Cell(b, 701, DispatchBoardRows::ColStatus) == "20"; }))
        << "the board stood still behind the box";
}

namespace {
// Lets events run until done() or 30 seconds.
template <class Done> bool RunEventsUntil(Done done) {
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}
} // namespace

// Another workstation takes the Job file's write lock for 8 seconds: first
// between the board's read and its apply, then while a second read is
// under way. The window's thread never waits on it.
TEST_F(DispatchTest, TheBoardNeverWaitsOnAnotherWorkstationsLock) {
    PutJob(711, "15", Hot, 45, 0, 1);
    PutJob(712, "15", Hot, 45, 0, 2);
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (9001, 711, 1001, 1), (9002, 711, 2001, 2), (9003, 712, 3001, 1)");
    Dispatch *b = OpenBoard();
    b->tmrRefreshChanges->stop();
    PutJob(711, "20", Hot, 45, 5, 3);

    std::atomic<bool> read{false}, locked{false};
    DispatchRefreshQuery::AfterRead = [&] {
        read = true;
        QDeadlineTimer deadline(30000);
        while (!locked && !deadline.hasExpired())
            QThread::msleep(1);
    };
    b->StartBackGroundRefresh();
    ASSERT_TRUE(RunEventsUntil([&] { return bool(read); }));
    DispatchRefreshQuery::AfterRead = nullptr;
    PutJob(712, "20", Hot, 45, 5, 4); // for the second read

    QProcess other;
    other.start(QV_DISPATCH_WORKER, {dataPath, "lock", "8000"});
    ASSERT_TRUE(other.waitForReadyRead(30000));
    ASSERT_EQ(other.readLine().trimmed(), "L");
    QElapsedTimer sinceLocked;
    sinceLocked.start();
    const int waitsBefore = SqliteDb::WindowThreadBusyWaits();
    locked = true;

    // The read's rows come with their stops: the apply writes cells only.
    ASSERT_TRUE(RunEventsUntil([&] { return !b->RefreshRunning; }));
    EXPECT_EQ(Cell(b, 711, DispatchBoardRows::ColStatus), "20");
    EXPECT_EQ(Cell(b, 711, DispatchBoardRows::ColPickup), "Alpha Corp");
    EXPECT_EQ(Cell(b, 711, DispatchBoardRows::ColDeliver), "Beta Labs");

    // A read started under the lock waits on its own thread.
    b->StartBackGroundRefresh();
    ASSERT_TRUE(RunEventsUntil([&] { return !b->RefreshRunning; }));
    EXPECT_GE(sinceLocked.elapsed(), 7000); // the rows came after the lock was gone
    EXPECT_EQ(Cell(b, 712, DispatchBoardRows::ColStatus), "20");
    EXPECT_EQ(Cell(b, 712, DispatchBoardRows::ColPickup), "Gamma Court");
    // However short, a wait of the window's thread on the lock is the fault.
    EXPECT_EQ(SqliteDb::WindowThreadBusyWaits(), waitsBefore)
        << "the window's thread met the lock and waited";
    // The events run above may already have seen it end.
    ASSERT_TRUE(other.state() == QProcess::NotRunning || other.waitForFinished(30000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
}

// Workstation W takes its number and is held before it commits while B saves
// another job: W's change must still reach a board that refreshed in
// between, since a writer commits its numbers in their order.
TEST_F(DispatchTest, AChangeHeldBackBehindALaterSaveStillReachesTheBoard) {
    PutJob(701, "15", Hot, 45, 0, 1);
    PutJob(702, "15", Hot, 30, 0, 2);
    for (int16_t table : {101, 121, 122})
        SetCounter(table, 100);
    Dispatch *a = OpenBoard();
    const QString paused = dataPath + "paused", resume = dataPath + "resume";
    QProcess w;
    w.start(QV_DISPATCH_WORKER, {dataPath, "set", "701", "20", paused, resume});
    QDeadlineTimer deadline(60000);
    while (!QFile::exists(paused) && w.state() != QProcess::NotRunning && !deadline.hasExpired())
        Seams::Sleep(5);
    ASSERT_TRUE(QFile::exists(paused)) << w.readAllStandardError().toStdString();
    QProcess b;
    b.start(QV_DISPATCH_WORKER, {dataPath, "set", "702", "30"});
    // B commits unless it has to wait for W.
    b.waitForFinished(2000);
    Refresh(a);
    QFile(resume).open(QIODevice::WriteOnly);
    for (QProcess *p : {&w, &b}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    Refresh(a);
    const QStringList refreshed = Snapshot(a);
    EXPECT_EQ(Cell(a, 701, DispatchBoardRows::ColStatus), "20");
    EXPECT_EQ(Cell(a, 702, DispatchBoardRows::ColStatus), "30");
    CloseBoard();
    EXPECT_EQ(Snapshot(OpenBoard()), refreshed);
}
