#pragma once
// Dates and times typed into boxes: the tests of what makes sense, and the
// conversion of a date box and a time box into one date-and-time value.
// The grid cells reuse these tests and the key handlers of Subs.
#include <QString>

class QLineEdit;

namespace SHARED_DateUtilities {

inline const QString BadDateMessage = QStringLiteral("This date doesn't make sense!");
inline const QString BadTimeMessage = QStringLiteral("This time doesn't make sense!");

// True when the text reads as a date (a date and time included); a time
// alone is no date.
bool IsDateText(const QString &text);
// True when the text reads as a date or time expression ("10:30 am", "22:15").
bool IsTimeText(const QString &text);

// True when Letter can continue a date or time whose text before the
// cursor is Before: "a" or "p" after the hour or minutes of a time ("10",
// "3/4/2024 10:30 "), "m" right after them. Any other character is not
// this test's to refuse.
bool LetterContinuesDateTime(const QString &before, QChar letter);

// The date part of DateText plus the time of day of TimeText; 0 when either
// cannot be read (an empty time included). Never fails.
double CombineDateTime(const QString &dateText, const QString &timeText);
double CombineDateTimeBoxes(const QLineEdit *dateCtl, const QLineEdit *timeCtl);
// The date part of the box's text; 0 when it cannot be read.
double DateFromBox(const QLineEdit *ctl);

} // namespace SHARED_DateUtilities
