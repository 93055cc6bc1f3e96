/*
 * Turns the two typed dates of a report window into whole-day bounds, and those bounds into a
 * query condition, its parameters and the report's wording. A period counts days as doubles, with
 * the time of day as the fraction. Read is the strict parser and ReadOrSay wraps it for windows.
 * Condition and Bind belong together: two placeholders, two values, in the same order.
 */
#include "accounting/ReportPeriod.h"
#include "data/DataGlobals.h"
#include "platform/Dialogs.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedFormats.h"
#include <QDate>
#include <QWidget>
#include <cmath>

namespace ReportPeriod {

namespace {
// 23:59:59 as a fraction of a day, 86399 of its 86400 seconds.
constexpr double LastSecond = 86399.0 / 86400.0;
}

std::optional<Period> Read(const QString &fromText, const QString &thruText) {
    // A time alone is no date.
    if (!SHARED_DateUtilities::IsDateText(fromText.trimmed()) ||
        !SHARED_DateUtilities::IsDateText(thruText.trimmed()))
        return std::nullopt;
    const std::optional<double> from = SharedFormats::DateValue(fromText.trimmed());
    const std::optional<double> thru = SharedFormats::DateValue(thruText.trimmed());
    if (!from || !thru)
        return std::nullopt;
    // A typed time is dropped on both sides: 10.75 becomes 10 as the from day, and 10 plus
    // LastSecond as the thru day.
    return Period{std::floor(*from), std::floor(*thru) + LastSecond};
}

std::optional<Period> ReadOrSay(const QString &fromText, const QString &thruText, QWidget *fromBox,
                                QWidget *thruBox) {
    const std::optional<Period> p = Read(fromText, thruText);
    if (p)
        return p;
    Dialogs::MsgBox(SHARED_DateUtilities::BadDateMessage, Msg::Exclamation);
    // When both texts are bad, the from box gets the focus.
    QWidget *bad = SHARED_DateUtilities::IsDateText(fromText.trimmed()) ? thruBox : fromBox;
    if (bad)
        bad->setFocus();
    return std::nullopt;
}

QString Condition(const QString &column) {
    return column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?");
}

void Bind(std::vector<Value> &params, const Period &p) {
    params.push_back(Value::Date(std::floor(p.From)));
    // The bound is exclusive: a Thru of 10.99999 binds 11, so all of day 10 counts.
    params.push_back(Value::Date(std::floor(p.Thru) + 1));
}

QString DaysText(const Period &p) {
    return SharedFormats::ShortDate(std::floor(p.From)) + QStringLiteral(" and ") +
           SharedFormats::ShortDate(std::floor(p.Thru));
}

Period PreviousMonth(double today) {
    const QDate d = DayCount::ToDate(std::floor(today));
    // Stepping back from the first of the month avoids short-month clamping, and January leads to
    // December of the year before.
    const QDate first = QDate(d.year(), d.month(), 1).addMonths(-1);
    return Period{DayCount::FromDate(first),
                  DayCount::FromDate(first.addDays(first.daysInMonth() - 1)) + LastSecond};
}

QString StationStamp() {
    return QStringLiteral("Station: ") + KVTGlobals::DbUserName + QStringLiteral(" @ ") +
           SharedFormats::GeneralDate(DayCount::Now());
}

} // namespace ReportPeriod
