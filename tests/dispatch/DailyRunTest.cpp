// The daily run of the scheduled jobs and the copy of a job's stops and
// line items.
#include "DispatchFixture.h"
#include "HeldElsewhere.h"
#include "StandStillWatch.h"
#include "WindowLayout.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "dispatch/ScheduledJobsModule.h"
#include "jobs/JobCopy.h"
#include "jobs/JobTransaction.h"
#include "platform/Dialogs.h"
#include "shared/HeldFileWait.h"
#include "shared/SharedSubs.h"
#include <QMessageBox>
#include <QScopeGuard>
#include <optional>
#include <set>

using namespace ScheduledJobsModule;

namespace {
QDate December(int day) {
    return QDate(2026, 12, day);
}
} // namespace

struct DailyRunTest : DispatchTest {
    // A scheduled job released at 7:30 with its reference as its name.
    void PutScheduled(int32_t serial, const char *reference, const char *active,
                      const char *weekFlags, const char *dayFlags,
                      const char *releaseTime = "0.3125") const {
        PutScheduledRows(
            {ScheduledRow(serial, reference, active, weekFlags, dayFlags, releaseTime)});
    }
    static QString ScheduledRow(int32_t serial, const QString &reference, const char *active,
                                const char *weekFlags, const char *dayFlags,
                                const char *releaseTime = "0.3125") {
        return QStringLiteral("(%1, 40, %2, 'Lee', %3, -1, '%4', 42.5, %5, %6, -1, 'Gate 3', 8, "
                              "6, 12.25)")
            .arg(serial)
            .arg(active, releaseTime, reference, dayFlags, weekFlags);
    }
    // Many scheduled jobs in one write.
    void PutScheduledRows(const QStringList &rows) const {
        Exec("SchdJobs.kv3", QStringLiteral("INSERT INTO ScheduledJob (SerialNumber, ClientNumber, "
                                            "Active, Requestor, ReleaseTime, CashOnDelivery, "
                                            "Reference, TotalAmt, DayFlags, WeekFlags, "
                                            "IsSpecialInstructions, SpecialInst, PriorityNumber, "
                                            "CourierNumber, CourierFee) VALUES ") +
                                 rows.join(", "));
    }
    void SetCounters(int16_t tableNum, int32_t changeNum, int32_t serialNum) const {
        File("ChgNums.kv3")
            ->Execute(
                "INSERT OR REPLACE INTO ChgNum (TableNum, ChangeNum, SerialNum) VALUES (?, ?, ?)",
                {Value::Integer(tableNum), Value::Long(changeNum), Value::Long(serialNum)});
    }
    QStringList AddedReferences() const {
        QStringList refs;
        for (const auto &row :
             Rows("Jobs.kv3", "SELECT Reference FROM Job ORDER BY Reference").rows)
            refs << row[0].ToText();
        return refs;
    }
};

TEST_F(DailyRunTest, WhichScheduledJobsRunOnWhichDay) {
    PutScheduled(1, "Every", "-1", "1", "127");
    PutScheduled(2, "Week1", "-1", "2", "127");
    PutScheduled(3, "Week2", "-1", "4", "127");
    PutScheduled(4, "Week4", "-1", "16", "127");
    PutScheduled(5, "EveryAndFirst", "-1", "3", "127");
    PutScheduled(6, "NoWeeks", "-1", "0", "127");
    PutScheduled(7, "NullWeeks", "-1", "NULL", "127");
    PutScheduled(8, "NoDays", "-1", "1", "0");
    PutScheduled(9, "NullDays", "-1", "1", "NULL");
    PutScheduled(10, "Inactive", "0", "1", "127");
    PutScheduled(11, "MondayOnly", "-1", "1", "2");
    struct Case {
        int day;
        QStringList added;
    };
    const Case cases[] = {
        {7, {"Every", "EveryAndFirst", "MondayOnly", "Week1"}}, // a Monday of week 1
        {8, {"Every", "EveryAndFirst", "Week2"}},
        {22, {"Every", "EveryAndFirst", "Week4"}},
        {29, {"Every", "EveryAndFirst"}},
        {30, {"Every", "EveryAndFirst"}},
        {31, {"Every", "EveryAndFirst"}},
    };
    for (const Case &c : cases) {
        Exec("Jobs.kv3", "DELETE FROM Job");
        const RunResult r = AddRunsForDay(December(c.day));
        EXPECT_EQ(AddedReferences(), c.added) << "day " << c.day;
        EXPECT_EQ(r.Added, c.added.size()) << "day " << c.day;
        EXPECT_FALSE(r.Failed);
    }
    EXPECT_EQ(WeekBit(29), -1);
    EXPECT_EQ(DayBit(December(13)), 1); // a Sunday
}

TEST_F(DailyRunTest, TheNewJobAndItsCopiedStopsAndLineItems) {
    PutScheduled(12, "Daily", "-1", "1", "127");
    // Stops: A, a removed stop, B (sort orders with gaps).
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (601, 12, 1001, 1), (602, 12, 0, 2), (603, 12, 2001, 999)");
    // Line items: A to the removed stop, a removed item, B to a stop that is
    // none of this job's, and a credit.
    Exec("Jobs.kv3",
         "INSERT INTO JobLineItem (SerialNumber, JobNumber, SalesItemNumber, Name, PricingMethod, "
         "Stop1, Stop2, Rate, Quantity, Amount, IsCredit, SortOrder) VALUES "
         "(701, 12, 1, 'Service Fee', 1, 601, 602, 20, 1, 20, 0, 1), "
         "(702, 12, 9, 'Wait', 0, 0, 0, 3, 1, 3, 0, 2), "
         "(703, 12, 1, 'Service Fee', 1, 603, 999, 15, 1, 15, 0, 5), "
         "(704, 12, 11, 'Coupon', 2, NULL, NULL, -5, 1, -5, -1, 6)");
    SetCounters(122, 50, 50);
    SetCounters(121, 80, 80);
    const RunResult r = AddRunsForDay(December(14));
    ASSERT_EQ(r.NewJobs.size(), 1u);
    const int32_t job = r.NewJobs[0];

    const SqliteResult j = Rows("Jobs.kv3", "SELECT * FROM Job WHERE SerialNumber = ?", {job});
    ASSERT_EQ(j.rows.size(), 1u);
    auto field = [&](const char *name) { return j.At(0, name); };
    EXPECT_EQ(field("UnDone").ToLong(), 15);
    EXPECT_EQ(field("UnAssigned").ToLong(), -1);
    EXPECT_EQ(field("UnInvoiced").ToLong(), -1);
    EXPECT_DOUBLE_EQ(field("ReleaseDateTime").ToDate(), DayCount::FromParts(2026, 12, 14, 7, 30));
    EXPECT_DOUBLE_EQ(field("DateTimeReceived").ToDate(), Now());
    EXPECT_EQ(field("ClientNumber").ToLong(), 40);
    EXPECT_EQ(field("CourierNumber").ToLong(), 6);
    EXPECT_EQ(field("PriorityNumber").ToLong(), 8);
    EXPECT_EQ(field("Reference").ToText(), "Daily");
    EXPECT_EQ(field("SpecialInst").ToText(), "Gate 3");
    EXPECT_EQ(field("TotalAmt").ToText(), "42.5");
    EXPECT_TRUE(field("InvoiceNumber").IsNull());
    EXPECT_TRUE(field("ExternalJobNumber").IsNull());

    const SqliteResult stops = Rows(
        "Jobs.kv3",
        "SELECT SerialNumber, ChangeNumber, DestinationID, SortOrder FROM JobStop WHERE JobNumber "
        "= ? ORDER BY SortOrder",
        {job});
    ASSERT_EQ(stops.rows.size(), 2u);
    EXPECT_EQ(stops.rows[0][0].ToLong(), 51);
    EXPECT_EQ(stops.rows[0][2].ToLong(), 1001);
    EXPECT_EQ(stops.rows[1][0].ToLong(), 52);
    EXPECT_EQ(stops.rows[1][1].ToLong(), 52);
    EXPECT_EQ(stops.rows[1][2].ToLong(), 2001);
    EXPECT_EQ(stops.rows[1][3].ToLong(), 2);

    const SqliteResult items =
        Rows("Jobs.kv3",
             "SELECT Name, Stop1, Stop2, SortOrder, Amount, IsCredit FROM JobLineItem WHERE "
             "JobNumber = ? ORDER BY SortOrder",
             {job});
    ASSERT_EQ(items.rows.size(), 3u);
    QStringList got;
    for (const auto &row : items.rows)
        got << QStringLiteral("%1 %2-%3 #%4 %5 %6")
                   .arg(row[0].ToText())
                   .arg(row[1].ToLong())
                   .arg(row[2].ToLong())
                   .arg(row[3].ToLong())
                   .arg(row[4].ToText())
                   .arg(row[5].ToBool());
    EXPECT_EQ(got, QStringList({"Service Fee 51-0 #1 20 0", "Service Fee 52-0 #2 15 0",
                                "Coupon 0-0 #3 -5 1"}));

    JobUtilities::StopIdMap map;
    map.OldStopIds = {0, 601, 603};
    map.NewStopIds = {0, 51, 52};
    EXPECT_EQ(JobUtilities::TranslateStopId(603, map), 52);
    EXPECT_EQ(JobUtilities::TranslateStopId(602, map), 0);
    EXPECT_EQ(JobUtilities::TranslateStopId(0, map), 0);
}

TEST_F(DailyRunTest, AFailingJobIsRolledBackAndStopsTheRun) {
    PutScheduled(21, "First", "-1", "1", "127");
    PutScheduled(22, "NoTime", "-1", "1", "127", "NULL");
    PutScheduled(23, "Broken", "-1", "1", "127");
    PutScheduled(24, "Later", "-1", "1", "127");
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (801, 21, 1001, 1), (802, 23, 1001, 1), (803, 23, 2001, 2), "
                     "(804, 24, 1001, 1)");
    SetCounters(122, 50, 50);
    // A stop row already holds the number that Broken's second stop gets.
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (53, 999, 1001, 1)");

    // The menu command asks twice; No to either writes nothing.
    for (int firstAnswer : {Msg::No, Msg::Yes}) {
        dialogs->answers = {firstAnswer, Msg::No};
        AddScheduledRunsForDay();
        EXPECT_EQ(Count("Jobs.kv3", "Job"), 0);
    }
    EXPECT_EQ(dialogs->prompts[0].text, "Do you want to add all scheduled runs for the day?");
    EXPECT_EQ(dialogs->prompts[0].title, "Add Scheduled Runs");
    EXPECT_EQ(dialogs->prompts[2].text, "Are you sure they're not already added?");

    dialogs->answers = {Msg::Yes, Msg::Yes};
    AddScheduledRunsForDay();
    EXPECT_EQ(AddedReferences(), QStringList({"First"}));
    EXPECT_EQ(Count("Jobs.kv3", "JobStop"), 6); // First's copy, nothing of Broken's
    // Each finding is a box of its own; the closing box is the count alone.
    const QStringList boxes = dialogs->Messages().mid(dialogs->Messages().size() - 3);
    EXPECT_TRUE(boxes[0].startsWith("Broken could not be added, and the run stopped there: "))
        << boxes[0].toStdString();
    EXPECT_EQ(boxes[1], "Not added, for want of a release time: NoTime");
    EXPECT_EQ(boxes[2], "Added 1 Scheduled Jobs");
    EXPECT_EQ(dialogs->Last().style & 0x70, Msg::Information);
    EXPECT_TRUE(Logged().last().startsWith("Added 1 Scheduled Jobs in "));
}

// A copied row's change number and its serial each come from their own
// counter, and the numbers of a run that did not commit are given back.
TEST_F(DailyRunTest, CopiedRowsTakeChangeNumbersAndSerialsFromTheirOwnCounters) {
    PutScheduled(31, "Daily", "-1", "1", "127");
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (611, 31, 1001, 1), (612, 31, 2001, 2)");
    Exec("Jobs.kv3",
         "INSERT INTO JobLineItem (SerialNumber, JobNumber, SalesItemNumber, Name, PricingMethod, "
         "Stop1, Stop2, Rate, Quantity, Amount, IsCredit, SortOrder) VALUES "
         "(711, 31, 1, 'Service Fee', 1, 611, 612, 20, 1, 20, 0, 1), "
         "(712, 31, 1, 'Service Fee', 1, 612, 0, 15, 1, 15, 0, 2), "
         "(713, 31, 11, 'Coupon', 2, NULL, NULL, -5, 1, -5, -1, 3)");
    SetCounters(122, 5000, 7000);
    SetCounters(121, 300, 900);
    const RunResult r = AddRunsForDay(December(14));
    ASSERT_EQ(r.NewJobs.size(), 1u);
    auto numbers = [&](const char *table) {
        QStringList out;
        for (const auto &row : Rows("Jobs.kv3",
                                    QStringLiteral("SELECT SerialNumber, ChangeNumber FROM %1 "
                                                   "WHERE JobNumber = ? ORDER BY SortOrder")
                                        .arg(table),
                                    {r.NewJobs[0]})
                                   .rows)
            out << row[0].ToText() + "/" + row[1].ToText();
        return out;
    };
    EXPECT_EQ(numbers("JobStop"), QStringList({"7001/5001", "7002/5002"}));
    EXPECT_EQ(numbers("JobLineItem"), QStringList({"901/301", "902/302", "903/303"}));
    EXPECT_EQ(Rows("Jobs.kv3",
                   "SELECT Stop1, Stop2 FROM JobLineItem WHERE JobNumber = ? AND "
                   "SortOrder = 1",
                   {r.NewJobs[0]})
                  .rows[0][1]
                  .ToLong(),
              7002);
    EXPECT_EQ(Counter(122), 5002);
    EXPECT_EQ(Counter(122, "SerialNum"), 7002);
    EXPECT_EQ(Counter(121), 303);
    EXPECT_EQ(Counter(121, "SerialNum"), 903);
}

// Each run is recorded in the shared status file; a second run the same day,
// on this or another station, is told of the first in the second question.
TEST_F(DailyRunTest, ASecondRunTheSameDayIsToldOfTheFirst) {
    PutScheduled(31, "Morning", "-1", "1", "127");
    const QString saved = KVTGlobals::DbUserName;
    const QString plain = "Are you sure they're not already added?";
    // A run recorded yesterday does not count.
    SharedSubs::SetStatusSetting("ScheduledJobsAdded", "2026-12-13;8:00 AM;S4;3");
    KVTGlobals::DbUserName = "S15";
    dialogs->answers = {Msg::Yes, Msg::Yes};
    AddScheduledRunsForDay();
    EXPECT_EQ(dialogs->prompts[1].text, plain);
    EXPECT_EQ(dialogs->Last().text, "Added 1 Scheduled Jobs");

    KVTGlobals::DbUserName = "S3";
    dialogs->prompts.clear();
    dialogs->answers = {Msg::Yes, Msg::No};
    AddScheduledRunsForDay();
    EXPECT_EQ(dialogs->prompts[1].text,
              "Today's scheduled jobs were added at 12:00 PM on station 15 (1 jobs). " + plain);
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 1);
    KVTGlobals::DbUserName = saved;
}

// A run of an office's many scheduled jobs, stopped part-way: its message
// names a few of those added and of those not, with how many more, and
// its box, OK button included, fits on the screen.
TEST_F(DailyRunTest, AStoppedRunOfManyScheduledJobsFitsItsMessageOnTheScreen) {
    auto name = [](int i) {
        return QStringLiteral("Northgate Medical Center Courier %1").arg(i, 3, 10, QChar('0'));
    };
    auto names = [&](int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << name(i);
        return out.join(", ");
    };
    QStringList rows;
    for (int i = 1; i <= 303; ++i)
        rows << ScheduledRow(100 + i, name(i), "-1", "1", "127");
    PutScheduledRows(rows);
    // The 13th has a stop, whose copy takes a number a stop row already
    // holds: the run stops there.
    SetCounters(122, 50, 50);
    Exec("Jobs.kv3", "INSERT INTO JobStop (SerialNumber, JobNumber, DestinationID, SortOrder) "
                     "VALUES (801, 113, 1001, 1), (51, 999, 1001, 1)");
    const RunResult r = AddRunsForDay(December(14));
    ASSERT_EQ(r.Added, 12);
    const std::vector<RunMessage> boxes = ResultMessages(r);
    ASSERT_EQ(boxes.size(), 2u);
    const QString &text = boxes[0].Text;
    EXPECT_TRUE(text.startsWith(name(13) + " could not be added, and the run stopped there: "))
        << text.toStdString();
    EXPECT_EQ(text.mid(text.indexOf("\n\nAdded: ")),
              "\n\nAdded: " + names(1, 10) + " and 2 more\nNot added: " + names(13, 22) +
                  " and 281 more\n\nThe next run today adds only the scheduled jobs not added: "
                  "please try again in a moment.");
    auto *box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    QtDialogs::Prepare(*box, boxes[0].Text, boxes[0].Style, "Quorvane");
    box->show();
    EXPECT_EQ(WindowLayout::Problems("The stopped run's message", box), QStringList());
    box->close();
}

// A run that another workstation stops part-way says which scheduled jobs it
// added and which it did not; once the file is free, the rerun adds only the
// others and asks so. After that complete run, the questions are as ever.
TEST_F(DailyRunTest, ARerunAfterAStoppedRunAddsOnlyWhatItDidNotAdd) {
    PutScheduled(41, "Run 1", "-1", "1", "127");
    PutScheduled(42, "Run 2", "-1", "1", "127");
    PutScheduled(43, "Run 3", "-1", "1", "127");
    const QString saved = KVTGlobals::DbUserName;
    KVTGlobals::DbUserName = "S15";
    std::optional<HeldElsewhere> held;
    const RunResult r = AddRunsForDay(December(14), [&](int added) {
        if (added == 1)
            held.emplace(QV_FILE_HOLD_WORKER, dataPath, "Jobs.kv3");
    });
    EXPECT_EQ(AddedReferences(), QStringList({"Run 1"}));
    std::vector<RunMessage> boxes = ResultMessages(r);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Text,
              "Run 2 could not be added, and the run stopped there: another workstation is "
              "holding the data file Jobs.kv3.\n\nAdded: Run 1\nNot added: Run 2, Run 3\n\nThe "
              "next run today adds only the scheduled jobs not added: please try again in a "
              "moment.");
    EXPECT_EQ(boxes[1].Text, "Added 1 Scheduled Jobs");
    held.reset();

    dialogs->answers = {Msg::Yes, Msg::Yes};
    AddScheduledRunsForDay();
    ASSERT_EQ(dialogs->prompts.size(), 3u);
    EXPECT_EQ(dialogs->prompts[1].text, "A run today stopped after adding 1 of the scheduled "
                                        "jobs.  Do you want to add only those it did not add?");
    EXPECT_EQ(dialogs->prompts[1].title, "Add Scheduled Runs");
    EXPECT_EQ(AddedReferences(), QStringList({"Run 1", "Run 2", "Run 3"}));
    EXPECT_EQ(dialogs->Last().text, "Added 2 Scheduled Jobs");

    dialogs->prompts.clear();
    dialogs->answers = {Msg::Yes, Msg::Yes};
    AddScheduledRunsForDay();
    EXPECT_EQ(dialogs->prompts[1].text, "Today's scheduled jobs were added at 12:00 PM on "
                                        "station 15 (3 jobs). Are you sure they're not already "
                                        "added?");
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 6);
    KVTGlobals::DbUserName = saved;
}

// The daily run's check of an earlier run while another workstation keeps
// every reader out of Defaults.kv3: the read waits as every read of a window
// waits, the window's thread never standing still, and when the person gives
// the wait up the run is given up with the file named; nothing is added.
TEST_F(DailyRunTest, AHeldDefaultsFileIsWaitedOutAndTheRunGivenUpNamingIt) {
    PutScheduled(51, "Daily", "-1", "1", "127");
    FormUtilsShared::ShowHeldFileWaitsEverywhere();
    const auto noDefault = qScopeGuard([] { HeldFile::ShowsWait::SetDefault(nullptr, nullptr); });
    dialogs->answers = {Msg::Yes, Msg::No, Msg::No, Msg::No};
    {
        HeldElsewhere held(QV_FILE_HOLD_WORKER, dataPath, "Defaults.kv3", "hold-exclusive");
        StandStillWatch still;
        AddScheduledRunsForDay();
        EXPECT_LT(still.Longest(), 1000) << "the window's thread stood still";
    }
    EXPECT_EQ(dialogs->Messages(),
              (QStringList{"Do you want to add all scheduled runs for the day?",
                           HeldFile::KeepTryingText("Defaults.kv3"),
                           "Adding the scheduled runs for the day was not done: another "
                           "workstation is holding the data file Defaults.kv3.  Please try again "
                           "in a moment."}));
    EXPECT_EQ(Count("Jobs.kv3", "Job"), 0);
}
