#pragma once
// Every display and parse form of dates, times, money and percentages in one
// place. They are pinned to US English (month before day, "$", "," between
// thousands, "." before decimals) and never follow the Linux locale: the data
// and the habits of the people using the program come from US workstations.
#include "platform/Currency.h"
#include <QString>
#include <optional>

namespace SharedFormats {

// Reads a date, a time or a date followed by a time, as the original's date
// conversion did on a US workstation: "3/4/2024", "03-04-2024", "3/4/24",
// "3/4" (this year), "2024-03-04", "10:30 am", "10 pm", "22:15", "22:15:30",
// "3/4/2024 10:30:00 AM". The result is a day count; a time alone lies on the
// zero date. Impossible dates (2/30/2024) and years outside 100 to 9999 give
// nothing.
std::optional<double> ReadDateTime(const QString &text);
bool IsDate(const QString &text);
// True when the text holds a date (a time after it allowed): a time alone,
// which IsDate takes and puts on the zero date, is no date here.
bool HasDate(const QString &text);
// The date part (whole days) and the time of day (a fraction) of a text.
std::optional<double> DateValue(const QString &text);
std::optional<double> TimeValue(const QString &text);

// "m/d/yyyy": the short date form and the shared DateFormat.
QString ShortDate(double day);
// "h:mm am/pm": the shared TimeFormat; the time is rounded to the second first.
QString Time12(double day);
// "m/d/yyyy - hh:mm am/pm" (the hour with two digits): the release time of
// the job lists.
QString DateDashTime(double day);
// "m/d/yy hh:mm am/pm": the times of the web job list.
QString ShortYearDateTime(double day);
// The general date form: "m/d/yyyy h:mm:ss AM", the date alone at midnight,
// the time alone on the zero date.
QString GeneralDate(double day);

// A span of time held as a date and time (its whole minutes from the zero
// date, each whole day adding 24 hours) as "h:mm": 30 minutes is "0:30", a
// day and two hours "26:00".
QString DurationText(double day);
// Reads "h:mm" (any number of hours, minutes below 60) or a whole number of
// hours back into such a value; nothing when the text is no span of time.
std::optional<double> ReadDuration(const QString &text);

// "$#,0.00;($#,0.00)": the currency form.
QString CurrencyText(Currency amount);
// The price forms "$.00" (no 0 before the point: 0.5 is "$.50") and, with
// LeadingZero, "$0.00"; a negative amount has a leading minus, no grouping.
QString PriceText(Currency amount, bool LeadingZero = false);
// The percent form: the amount times 100, two decimals and "%" (0.125 is 12.50%).
QString PercentText(Currency amount);
// Reads a currency amount: blanks around it, "$", thousands separators, a
// leading minus or enclosing parentheses; more than four decimals are rounded
// half to even. False when the text is no amount, and when a comma is not a
// thousands separator with three digits after it ("1,5", "12,34", "1,2345").
bool ReadCurrency(const QString &text, Currency &out);

// The numeric value of a text: its leading number, 0 when it has none.
// Blanks, TABs and line feeds inside the number are skipped, "." is the
// decimal point, an exponent (E or D) and &H / &O prefixes are read.
double Val(const QString &text);

} // namespace SharedFormats
