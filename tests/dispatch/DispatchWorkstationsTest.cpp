// The board follows another workstation's work: after one refresh it shows
// exactly the rows a fresh load shows.
#include "DispatchFixture.h"
#include <QFile>
#include <QProcess>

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
