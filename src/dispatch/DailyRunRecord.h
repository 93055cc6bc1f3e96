#pragma once
// The records of the day's scheduled jobs added.
//
// The key ScheduledJobsAdded of the shared status file holds the last
// completed run as its day, the time, the station and the count
// ("2026-12-14;9:02 AM;S15;12"), so that a dispatcher about to add them
// again, on any workstation, is told.
//
// A run that stops part-way (a file held by another workstation, the
// program killed) leaves some of the day's scheduled jobs added and the
// others not. So that running it again adds only the others, each job a run
// adds is noted in the same write as the job itself, in the Default row
// SCHEDADDED (index 0) of Defaults.kv3: the day and the serials of the
// scheduled jobs added ("2026-12-14;41,42"). A run that goes through to its
// end empties it, so the next run the same day adds them all again, as
// asked. A killed run can never leave a job without its note, nor a note
// without its job.
//
// A run keeps that note only while it holds the operating system's lock on
// "ScheduledJobsAdded.lock" beside the status file, for its whole life; the
// system lets go of it when the run's process ends, however it ends. So a
// note found while nobody holds the lock is a stopped run's, and a second
// run started while one is going neither skips that one's jobs nor keeps
// notes of its own.
#include "platform/FileLock.h"
#include <QDate>
#include <QString>
#include <cstdint>
#include <set>

class SqliteDb;

namespace DailyRunRecord {

// Records a run of Day that added Added jobs, at the current time and on
// this station. Raises DataError when the status file cannot be written.
void Record(const QDate &day, int added);

// "Today's scheduled jobs were added at 9:02 AM on station 15 (12 jobs). "
// when the record is of today; empty otherwise.
QString TodayNote();

// The lock of the run that keeps the notes, taken when nobody holds it.
class RunLock {
  public:
    RunLock();
    bool Held() const { return m_lock.Held(); }

  private:
    FileLock m_lock;
};

// The scheduled jobs (serials) noted as added on Day by runs that did not
// go through to their end. For the run that holds the RunLock.
std::set<int32_t> AddedBefore(const QDate &day);
// The same, for the question before a run: empty while a run holds the
// lock, for the jobs noted are then that run's, still going.
std::set<int32_t> AddedByStoppedRun(const QDate &day);

// Notes scheduled job Serial as added on Day, inside the write of its job:
// db reaches Defaults.kv3 as "Defaults" and the counter file.
void NoteAdded(SqliteDb &db, const QDate &day, int32_t serial);

// After a run that held the RunLock went through to its end: no job is
// noted as a stopped run's any more.
void Finished();

} // namespace DailyRunRecord
