#include "dispatch/DailyRunRecord.h"
#include "data/DataGlobals.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include "shared/SharedSubs.h"
#include <QStringList>

namespace DailyRunRecord {

namespace {
const QString Key = QStringLiteral("ScheduledJobsAdded");
constexpr QChar Separator = QLatin1Char(';');
} // namespace

void Record(const QDate &day, int added) {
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
    return QStringLiteral("Today's scheduled jobs were added at %1 on station %2 (%3 jobs). ")
        .arg(f[1], station, f[3]);
}

} // namespace DailyRunRecord
