/*
 * Turns the ScheduledJob rows that fall on a given day into Job rows, after asking the user twice,
 * and reports the outcome in message boxes. AddScheduledRunsForDay drives it: AddRunsForDay picks
 * the rows with Matches and writes each through AddOneJob in its own transaction, then
 * ResultMessages turns the RunResult into text. A failed row stops the writing but not the loop,
 * so the remaining rows can be named. DailyRunRecord carries the state between runs: notes of the
 * jobs added by a stopped run, and the record of a completed one.
 */
#include "dispatch/ScheduledJobsModule.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/SqliteDb.h"
#include "dispatch/DailyRunRecord.h"
#include "jobs/JobCopy.h"
#include "jobs/JobTransaction.h"
#include "platform/DataError.h"
#include "platform/Dialogs.h"
#include "shared/GivenUpStep.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/frmWinWait.h"
#include <QElapsedTimer>
#include <cmath>
#include <set>

namespace ScheduledJobsModule {

namespace {
constexpr int16_t JobTable = 101;
// Bit 0 of WeekFlags; the bits from WeekBit start at bit 1, so the two never collide for weeks one
// to four.
constexpr int16_t EveryWeek = 1;
constexpr int16_t Entered = 15;
const QString Title = QStringLiteral("Add Scheduled Runs");
// How many scheduled jobs a stopped run's message names in each list: an
// office's hundreds would make the box taller than the screen.
constexpr int NamesShown = 10;

// The fields a new job takes from its scheduled job, by the same name.
const QStringList CopiedFields = {
    QStringLiteral("ClientNumber"),   QStringLiteral("Requestor"),
    QStringLiteral("CashOnDelivery"), QStringLiteral("Reference"),
    QStringLiteral("TotalAmt"),       QStringLiteral("IsSpecialInstructions"),
    QStringLiteral("SpecialInst"),    QStringLiteral("PriorityNumber"),
    QStringLiteral("CourierNumber"),  QStringLiteral("CourierFee")};

// Drops the whole days and keeps the fraction: 45000.375 gives 0.375, which is 9:00. Day counts
// before the zero date are negative but their fraction still counts forward, so -1.25 gives 0.25,
// or 6:00, and fabs is needed.
double TimeOfDay(double day) {
    return std::fabs(day - std::trunc(day));
}

QString NameOf(int32_t serial, const QString &reference) {
    return reference.trimmed().isEmpty()
               ? QStringLiteral("Scheduled Job ") + QString::number(serial)
               : reference.trimmed();
}

// Writes one job from its scheduled job in one transaction: its numbers,
// the job row, its stops, its line items and, when Noted, the note that its
// scheduled job was added on Day.
int32_t AddOneJob(SqliteDb &reader, const SqliteResult &scheduled, size_t row, const QDate &day,
                  bool noted) {
    const std::vector<Value> &s = scheduled.rows[row];
    const int32_t from = s[size_t(scheduled.ColumnIndex(QStringLiteral("SerialNumber")))].ToLong();
    const double release = s[size_t(scheduled.ColumnIndex(QStringLiteral("ReleaseTime")))].ToDate();
    // Read over the reader's connection before the transaction opens, so the source rows are
    // already in hand when writing starts.
    const JobUtilities::CopySource source = JobUtilities::ReadCopySource(reader, from);

    JobTransaction tx(false, false, noted);
    DbPtr db = tx.Connection();
    int32_t change = 0, serial = 0;
    MSAccessLayerShared::TakeNumberIn(*db, JobTable, change, serial, true);
    const JobUtilities::CopyNumbers numbers = JobUtilities::TakeCopyNumbers(*db, source);

    // The order of the values must follow the column list of the INSERT: two numbers, the copied
    // fields, then five more. With ten copied fields that makes 17 values and 17 placeholders. A
    // field added to CopiedFields is carried along in all three places, but it must exist under
    // that name in both tables.
    std::vector<Value> values = {Value::Long(serial), Value::Long(change)};
    for (const QString &f : CopiedFields)
        values.push_back(s[size_t(scheduled.ColumnIndex(f))]);
    values.push_back(Value::Date(DayCount::Now()));
    // Only the time of day comes from the scheduled job; the date is today's.
    values.push_back(Value::Date(DayCount::Today() + TimeOfDay(release)));
    values.push_back(Value::Integer(-1));
    // This value lands in UnDone, which holds a status number here, while its neighbours
    // UnAssigned and UnInvoiced get -1.
    values.push_back(Value::Integer(Entered));
    values.push_back(Value::Integer(-1));
    db->Execute(QStringLiteral("INSERT INTO Job (SerialNumber, ChangeNumber, ") +
                    CopiedFields.join(QStringLiteral(", ")) +
                    QStringLiteral(", DateTimeReceived, ReleaseDateTime, UnAssigned, UnDone, "
                                   "UnInvoiced) VALUES (?, ?") +
                    QStringLiteral(", ?").repeated(CopiedFields.size() + 5) + QStringLiteral(")"),
                values);
    // One map goes through both copies, stops first and line items second, so the order of the two
    // calls matters.
    JobUtilities::StopIdMap map;
    JobUtilities::CopyJobStops(*db, source, serial, numbers, map);
    JobUtilities::CopyJobLineItems(*db, source, serial, numbers, map);
    if (noted)
        DailyRunRecord::NoteAdded(*db, day, from);
    // If the commit throws, the serial is not returned, so the caller counts a job only once it is
    // committed.
    tx.Commit();
    return serial;
}
} // namespace

// Days 1 to 7 give 2, 8 to 14 give 4, 15 to 21 give 8 and 22 to 28 give 16. Days 29 to 31 give -1,
// all bits set, which Matches finds only in flags that are -1 themselves; as those include the
// EveryWeek bit, a fifth week is served by EveryWeek jobs alone.
int16_t WeekBit(int dayOfMonth) {
    const int week = (dayOfMonth - 1) / 7 + 1;
    return week >= 5 ? int16_t(-1) : int16_t(1 << week);
}

int16_t DayBit(const QDate &date) {
    // Qt counts Monday 1 to Sunday 7; here Sunday is the first day.
    return int16_t(1 << (date.dayOfWeek() % 7));
}

// Both the week and the day must fit, and a null in any of the three fields means no match. On
// Tuesday the 10th weekBit is 4 and dayBit is 4, so WeekFlags 4 with DayFlags 6 matches, and so
// does WeekFlags 1 with the same days; WeekFlags 8 does not.
bool Matches(const Value &Active, const Value &WeekFlags, const Value &DayFlags, int16_t weekBit,
             int16_t dayBit) {
    if (Active.IsNull() || !Active.ToBool() || WeekFlags.IsNull() || DayFlags.IsNull())
        return false;
    const int16_t week = WeekFlags.ToInteger(), day = DayFlags.ToInteger();
    return ((week & EveryWeek) != 0 || (week & weekBit) == weekBit) && (day & dayBit) == dayBit;
}

RunResult AddRunsForDay(const QDate &today, const std::function<void(int added)> &progress) {
    const int16_t weekBit = WeekBit(today.day());
    const int16_t dayBit = DayBit(today);
    RunResult r;
    // Held until the function returns, so it covers the reading of the notes, the writes and
    // Finished. When the lock is not obtained the run still goes ahead, but neither reads nor
    // writes notes, and so cannot skip what a stopped run added.
    const DailyRunRecord::RunLock lock;
    r.Noted = lock.Held();
    const std::set<int32_t> before =
        r.Noted ? DailyRunRecord::AddedBefore(today) : std::set<int32_t>();
    DbPtr reader = OpenJobFiles(true);
    const SqliteResult scheduled = reader->Query(QStringLiteral("Select * from ScheduledJob"));
    const int active = scheduled.ColumnIndex(QStringLiteral("Active"));
    const int week = scheduled.ColumnIndex(QStringLiteral("WeekFlags"));
    const int day = scheduled.ColumnIndex(QStringLiteral("DayFlags"));
    const int release = scheduled.ColumnIndex(QStringLiteral("ReleaseTime"));
    const int serial = scheduled.ColumnIndex(QStringLiteral("SerialNumber"));
    const int reference = scheduled.ColumnIndex(QStringLiteral("Reference"));
    for (size_t i = 0; i < scheduled.rows.size(); ++i) {
        const std::vector<Value> &s = scheduled.rows[i];
        if (!Matches(s[size_t(active)], s[size_t(week)], s[size_t(day)], weekBit, dayBit))
            continue;
        const QString ref = NullToEmpty(s[size_t(reference)]);
        const int32_t from = s[size_t(serial)].ToLong();
        // Tested before the release time and the failure, so a job added earlier today is counted
        // here and never named as not added.
        if (before.count(from) != 0) {
            ++r.AddedBefore;
            continue;
        }
        // Without a release time there is no moment to release the job at.
        if (s[size_t(release)].IsNull()) {
            r.NoReleaseTime << NameOf(from, ref);
            continue;
        }
        // After a stop the rest are only named, for the message.
        if (r.Failed) {
            r.NotAdded << NameOf(from, ref);
            continue;
        }
        try {
            // Run again whole should its commit be refused.
            int32_t added = 0;
            // The lambda holds the whole transaction and overwrites added instead of adding to it,
            // so a repeat leaves just the serial of the pass that succeeded. Counting is done
            // after RunWrite for the same reason.
            HeldFile::RunWrite([&] { added = AddOneJob(*reader, scheduled, i, today, r.Noted); });
            r.NewJobs.push_back(added);
        } catch (const DataError &e) {
            // The failing job heads the NotAdded list. With five jobs due and the third failing,
            // Added is 2 and NotAdded names three.
            r.Failed = true;
            r.FailedSerial = from;
            r.FailedReference = ref;
            r.Error = HeldFile::Reason(e);
            r.NotAdded << NameOf(from, ref);
            continue;
        }
        ++r.Added;
        r.AddedNames << NameOf(from, ref);
        if (progress)
            progress(r.Added);
    }
    // After a failure the notes must stay, since they are what lets the next run skip the jobs
    // already added. Trouble in Finished does not make the run a failure, as the jobs are
    // committed by then; it is only passed on as NotesError.
    if (r.Noted && !r.Failed) {
        try {
            DailyRunRecord::Finished();
        } catch (const DataError &e) {
            r.NotesError = HeldFile::Reason(e);
        }
    }
    return r;
}

std::vector<RunMessage> ResultMessages(const RunResult &r) {
    using SHARED_StringUtilities::JoinFew;
    std::vector<RunMessage> boxes;
    const QString none = QStringLiteral("none");
    // A FailedSerial of 0 means the run broke off outside the writing of a single job, as when the
    // caller catches the error itself, so there is no job to name.
    if (r.Failed && r.FailedSerial == 0)
        boxes.push_back(
            {QStringLiteral("The scheduled jobs could not be read: ") + r.Error, Msg::Exclamation});
    else if (r.Failed)
        boxes.push_back(
            {NameOf(r.FailedSerial, r.FailedReference) +
                 QStringLiteral(" could not be added, and the run stopped there: ") + r.Error +
                 QStringLiteral("\n\nAdded: ") +
                 (r.AddedNames.isEmpty() ? none : JoinFew(r.AddedNames, NamesShown)) +
                 QStringLiteral("\nNot added: ") + JoinFew(r.NotAdded, NamesShown) +
                 (r.Noted ? QStringLiteral("\n\nThe next run today adds only the scheduled jobs "
                                           "not added: please try again in a moment.")
                          : QString()),
             Msg::Exclamation});
    if (!r.NoReleaseTime.isEmpty())
        boxes.push_back({QStringLiteral("Not added, for want of a release time: ") +
                             r.NoReleaseTime.join(QStringLiteral(", ")),
                         Msg::Exclamation});
    if (!r.NotesError.isEmpty())
        boxes.push_back({QStringLiteral("The scheduled jobs this run added are still noted as a "
                                        "stopped run's, so the next run today will not add them "
                                        "again: ") +
                             r.NotesError,
                         Msg::Exclamation});
    // This box is pushed whatever happened and must stay last: AddScheduledRunsForDay inserts its
    // own warning just before the end.
    boxes.push_back(
        {QStringLiteral("Added ") + QString::number(r.Added) + QStringLiteral(" Scheduled Jobs"),
         Msg::Information});
    return boxes;
}

void AddScheduledRunsForDay() {
    static bool running = false;
    if (running)
        return;
    // The second button, No, is the default, so pressing Enter by habit adds nothing.
    const int style = Msg::YesNo | Msg::Question | Msg::DefaultButton2;
    if (Dialogs::MsgBox(QStringLiteral("Do you want to add all scheduled runs for the day?"), style,
                        Title) != Msg::Yes)
        return;
    std::set<int32_t> stopped;
    try {
        stopped = DailyRunRecord::AddedByStoppedRun(DayCount::ToDate(DayCount::Today()));
    } catch (const DataError &e) {
        // A held file whose wait the person gave up gives the run up, the
        // file named; otherwise, unread, the question is asked as ever and
        // the run reads it again.
        if (HeldFile::NamesFile(e)) {
            GivenUpStep::TellNotDone(QStringLiteral("Adding the scheduled runs for the day"), e);
            return;
        }
    }
    // A run already recorded today, here or on another workstation, is
    // named; one that stopped today is resumed.
    const QString second =
        stopped.empty()
            ? QStringLiteral("Are you sure they're not already added?")
            : QStringLiteral("A run today stopped after adding %1 of the scheduled jobs.  Do you "
                             "want to add only those it did not add?")
                  .arg(stopped.size());
    if (Dialogs::MsgBox(DailyRunRecord::TodayNote() + second, style, Title) != Msg::Yes)
        return;
    running = true;
    QElapsedTimer timer;
    timer.start();
    const QDate today = DayCount::ToDate(DayCount::Today());
    RunResult r;
    try {
        // Lives only inside the try block, so the wait window's scope ends before the result boxes
        // appear, also when an error is thrown.
        ScopedWinWait wait(QStringLiteral("Adding Scheduled Jobs for the day."), false, false);
        r = AddRunsForDay(today, [](int added) {
            frmWinWait::Instance()->UpdateStatus(QString::number(added) +
                                                 QStringLiteral(" Job(s) Added"));
        });
    } catch (const DataError &e) {
        // The scheduled jobs could not be read: nothing was added.
        r.Failed = true;
        // The assignment to r never took place, so its counts and FailedSerial are still the
        // initial ones, and ResultMessages picks the text for scheduled jobs that could not be
        // read.
        r.Error = HeldFile::Reason(e);
    }
    running = false;
    SHARED_DebugLogModule::LogMessage(QStringLiteral("Added ") + QString::number(r.Added) +
                                      QStringLiteral(" Scheduled Jobs in ") +
                                      QString::number(timer.elapsed() / 1000.0f) +
                                      QStringLiteral(" seconds."));
    std::vector<RunMessage> boxes = ResultMessages(r);
    // A run that went through to its end is recorded with the jobs a
    // stopped run added before it: today's jobs are then all added.
    if (!r.Failed) {
        try {
            // A resumed run records the day's total: 3 jobs added before the stop and 5 now are
            // recorded as 8.
            DailyRunRecord::Record(today, r.Added + r.AddedBefore);
        } catch (const DataError &e) {
            boxes.insert(boxes.end() - 1,
                         {QStringLiteral("This run could not be recorded in the status file, so "
                                         "the next one will not be warned: ") +
                              e.Description,
                          Msg::Exclamation});
        }
    }
    for (const RunMessage &box : boxes)
        Dialogs::MsgBox(box.Text, box.Style);
}

} // namespace ScheduledJobsModule
