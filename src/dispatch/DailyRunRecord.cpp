/*
 * Keeps two records of the daily run: a summary of the last completed one in the status file, and
 * a running note of the jobs added so far in Defaults.kv3. A run takes the RunLock, reads
 * AddedBefore to know what to skip, calls NoteAdded with each job and Finished at the end. The
 * note's day is checked on every read, so one left from another day counts as empty.
 */
#include "dispatch/DailyRunRecord.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/OpenConnections.h"
#include "data/SqliteDb.h"
#include "data/sfrmCalcC2.h"
#include "platform/DataError.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include <QDir>
#include <QStringList>

namespace DailyRunRecord {

namespace {
const QString Key = QStringLiteral("ScheduledJobsAdded");
// The two separators must differ, because a note is split into day and list first and the list
// into serials afterwards.
constexpr QChar Separator = QLatin1Char(';');
constexpr QChar ListSeparator = QLatin1Char(',');
const QString NoteKeyword = QStringLiteral("SCHEDADDED");
constexpr int16_t DefaultTable = 107;

QString LockFile() {
    return QDir(KVTGlobals::DataPath).filePath(Key + QStringLiteral(".lock"));
}

// The serials a note lists for the day; none when it is of another day.
QStringList Listed(const QString &note, const QDate &day) {
    const QStringList f = note.split(Separator);
    // The empty list is tested because splitting an empty text gives one empty entry, which would
    // be read as serial 0.
    if (f.size() != 2 || f[0] != day.toString(Qt::ISODate) || f[1].isEmpty())
        return {};
    return f[1].split(ListSeparator);
}

std::shared_ptr<SqliteDb> OpenDefaults() {
    auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Defaults.kv3"));
    // Read as the daily run starts, from the window: a held file is waited
    // out and named.
    OpenConnections::WaitsOutHeldFiles(*db);
    return db;
}
} // namespace

void Record(const QDate &day, int added) {
    // TodayNote reads these four by position, so their order and number must change in both
    // places.
    const QStringList fields = {day.toString(Qt::ISODate),
                                SharedFormats::Time12(DayCount::Now()).toUpper(),
                                KVTGlobals::DbUserName, QString::number(added)};
    SharedSubs::SetStatusSetting(Key, fields.join(Separator));
}

QString TodayNote() {
    const QStringList f = SharedSubs::GetStatusSetting(Key).split(Separator);
    if (f.size() != 4 || f[0] != DayCount::ToDate(DayCount::Today()).toString(Qt::ISODate))
        return QString();
    // The station's number: its id without the "S" in front.
    QString station = f[2];
    if (station.startsWith(QLatin1Char('S')))
        station.remove(0, 1);
    // All three texts go in by one call, so a percent sign in one of them is not taken for a place
    // marker.
    return QStringLiteral("Today's scheduled jobs were added at %1 on station %2 (%3 jobs). ")
        .arg(f[1], station, f[3]);
}

// Tries once and lets no DataError out, so the caller has to ask Held() before it reads or writes
// notes.
RunLock::RunLock() : m_lock(LockFile()) {
    try {
        m_lock.TryLock();
    } catch (const DataError &) {
        // A lock file that cannot be made: the run goes on unnoted, as one
        // started beside another.
    }
}

std::set<int32_t> AddedBefore(const QDate &day) {
    std::set<int32_t> serials;
    for (const QString &s : Listed(sfrmCalcC2::GetDefaultOn(OpenDefaults(), NoteKeyword, 0), day))
        serials.insert(s.toInt());
    return serials;
}

std::set<int32_t> AddedByStoppedRun(const QDate &day) {
    // The probe takes the lock itself and keeps it until the note is read, so no other run can
    // begin noting jobs in between.
    const RunLock probe;
    return probe.Held() ? AddedBefore(day) : std::set<int32_t>();
}

void NoteAdded(SqliteDb &db, const QDate &day, int32_t serial) {
    // Picks the lowest serial number, the same row GetDefaultOn reads for index 0.
    const SqliteResult found =
        db.Query(QStringLiteral("SELECT SerialNumber, [Text] FROM Defaults.[Default] WHERE "
                                "Keyword = ? AND [Index] = 0 ORDER BY SerialNumber LIMIT 1"),
                 {Value(NoteKeyword)});
    const bool missing = found.rows.empty();
    // With "2026-12-14;41" stored, serial 42 on that day gives "2026-12-14;41,42"; on the next day
    // the list starts over with 42 alone.
    QStringList serials = missing ? QStringList() : Listed(NullToEmpty(found.rows[0][1]), day);
    serials << QString::number(serial);
    const Value note(day.toString(Qt::ISODate) + Separator + serials.join(ListSeparator));
    int32_t change = 0, rowSerial = 0;
    // A row serial is needed only for a new row; the change number is written either way.
    MSAccessLayerShared::TakeNumberIn(db, DefaultTable, change, rowSerial, missing);
    if (missing)
        db.Execute(QStringLiteral("INSERT INTO Defaults.[Default] (Keyword, [Index], [Text], "
                                  "SerialNumber, ChangeNumber) VALUES (?, 0, ?, ?, ?)"),
                   {Value(NoteKeyword), note, Value::Long(rowSerial), Value::Long(change)});
    else
        db.Execute(QStringLiteral("UPDATE Defaults.[Default] SET [Text] = ?, ChangeNumber = ? "
                                  "WHERE SerialNumber = ?"),
                   {note, Value::Long(change), found.rows[0][0]});
}

void Finished() {
    const auto defaults = OpenDefaults();
    // Without a note nothing is written. The emptied row stays, and the next NoteAdded updates it.
    // Call this while the RunLock is still held, or it could empty the note of a run just started.
    if (!sfrmCalcC2::GetDefaultOn(defaults, NoteKeyword, 0).isEmpty())
        sfrmCalcC2::SetDefaultOn(defaults, QString(), NoteKeyword, 0);
}

} // namespace DailyRunRecord
