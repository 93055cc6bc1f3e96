#pragma once
// The delivery period of a report, read from its two date boxes: the from
// day at 00:00:00 and the thru day at 23:59:59. A box whose text is not a
// date is refused with the shared bad-date message before any report runs,
// so a typing slip never silently widens or empties the period.
#include <QString>
#include <optional>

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

// The whole month before the month of Today (a day count): what a report
// window offers when it opens.
Period PreviousMonth(double Today);

// "Station: <station> @ <now>": the stamp a finished report leaves in the
// shared status file.
QString StationStamp();

} // namespace ReportPeriod
