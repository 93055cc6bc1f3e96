#pragma once
// The record of the day's scheduled jobs added: the key ScheduledJobsAdded
// of the shared status file holds the last completed run as its day, the
// time, the station and the count ("2026-12-14;9:02 AM;S15;12"), so that a
// dispatcher about to add them again, on any workstation, is told.
#include <QDate>
#include <QString>

namespace DailyRunRecord {

// Records a run of Day that added Added jobs, at the current time and on
// this station. Raises DataError when the status file cannot be written.
void Record(const QDate &day, int added);

// "Today's scheduled jobs were added at 9:02 AM on station 15 (12 jobs). "
// when the record is of today; empty otherwise.
QString TodayNote();

} // namespace DailyRunRecord
