#pragma once
// The delivery period of a report, read from its two date boxes: the from
// day at 00:00:00 and the thru day at 23:59:59. A box whose text is not a
// date is refused with the shared bad-date message before any report runs,
// so a typing slip never silently widens or empties the period.
#include "platform/Value.h"
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace ReportPeriod {

struct Period {
    double From = 0; // day count, midnight
    double Thru = 0; // day count, 23:59:59 of the thru day
};

// The period, or nothing when either text is not a date.
std::optional<Period> Read(const QString &fromText, const QString &thruText);
// As Read, but says the shared bad-date message (naming nothing else) and
// puts the focus in the offending box when one is given.
std::optional<Period> ReadOrSay(const QString &fromText, const QString &thruText,
                                QWidget *fromBox = nullptr, QWidget *thruBox = nullptr);

// The period as a condition on a date column, its two bounds bound in the
// order Bind appends them: from the from day's midnight up to, not
// including, the midnight after the thru day, so a time stored a fraction
// of a second into the thru day's last second still counts.
QString Condition(const QString &Column);
void Bind(std::vector<Value> &Params, const Period &P);
// "<from day> and <thru day>" in the short date form, for a report's
// "... delivered between" line.
QString DaysText(const Period &P);

// The whole month before the month of Today (a day count): what a report
// window offers when it opens.
Period PreviousMonth(double Today);

// "Station: <station> @ <now>": the stamp a finished report leaves in the
// shared status file.
QString StationStamp();

} // namespace ReportPeriod
