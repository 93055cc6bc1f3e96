#pragma once
// The daily run: every active scheduled job whose day and week flags match
// today becomes a new job (status 15, today's date with the scheduled
// release time) with copies of the scheduled job's stops and line items.
//
// Each job is written whole or not at all: its numbers are taken first,
// then its job row, stops and line items go in one transaction, with the
// note that its scheduled job was added today (see DailyRunRecord). An
// error rolls that job back and stops the run; the jobs added before it
// stay, and the next run the same day adds only the others.
#include "platform/Value.h"
#include <QDate>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace ScheduledJobsModule {

// Today's week bit from the day of the month: days 1-7 give 2, 8-14 give 4,
// 15-21 give 8, 22-28 give 16, and 29-31 give -1 (matched only by the
// every-week bit).
int16_t WeekBit(int dayOfMonth);
// Today's day bit: Sunday 1, Monday 2, ... Saturday 64.
int16_t DayBit(const QDate &date);
// Whether a scheduled job runs on a day with these bits; an empty flag
// never matches.
bool Matches(const Value &Active, const Value &WeekFlags, const Value &DayFlags, int16_t weekBit,
             int16_t dayBit);

struct RunResult {
    int Added = 0;
    std::vector<int32_t> NewJobs;
    // The scheduled jobs added, by name.
    QStringList AddedNames;
    // Matching scheduled jobs that were not added for want of a release time.
    QStringList NoReleaseTime;
    // Matching scheduled jobs skipped because a run that stopped had
    // already added them today.
    int AddedBefore = 0;
    // This run noted each job it added, so the next one skips them if this
    // one stops (it was not started beside another run).
    bool Noted = false;
    // The scheduled job whose copy failed (the run stopped there).
    bool Failed = false;
    int32_t FailedSerial = 0;
    QString FailedReference;
    QString Error;
    // The matching scheduled jobs the stop left unadded, the failed one
    // first.
    QStringList NotAdded;
    // Why the notes of a run that went through to its end could not be
    // cleared (the next run today would take them for a stopped run's).
    QString NotesError;
};

// The run on the given day (its bits fixed at the start); progress is told
// the count after each added job.
RunResult AddRunsForDay(const QDate &today, const std::function<void(int added)> &progress = {});

// The boxes that close a run, in order: why it stopped and which scheduled
// jobs it added and which not (when it stopped), the scheduled jobs not
// added for want of a release time (when any), notes that could not be
// cleared, and last "Added ", the count and " Scheduled Jobs".
struct RunMessage {
    QString Text;
    int Style = 0;
};
std::vector<RunMessage> ResultMessages(const RunResult &r);

// The Jobs menu command "Add Today's Scheduled Jobs": two questions, the
// progress window, the run, the log line, the record of a run that went
// through to its end in the status file (which the second question names on
// the same day) and the closing messages. After a run that stopped today,
// the second question says that only the scheduled jobs it did not add
// will be added.
void AddScheduledRunsForDay();

} // namespace ScheduledJobsModule
