#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedFormats.h"
#include <QLineEdit>
#include <QRegularExpression>

namespace SHARED_DateUtilities {

bool IsDateText(const QString &text) {
    // "10:30" or "5 pm" in a date box would date it 12/30/1899.
    return SharedFormats::HasDate(text);
}

bool IsTimeText(const QString &text) {
    return SharedFormats::IsDate(text);
}

bool LetterContinuesDateTime(const QString &before, QChar letter) {
    // The hour (with minutes and seconds) as a word of its own.
    static const QRegularExpression time(QStringLiteral(R"((^|\s)\d{1,2}(:\d{0,2}){0,2}\s*$)"));
    static const QRegularExpression amPm(QStringLiteral(R"(\d\s*[ap]$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    switch (letter.toLower().unicode()) {
    case u'a':
    case u'p':
        return time.match(before).hasMatch();
    case u'm':
        return amPm.match(before).hasMatch();
    default:
        return true;
    }
}

double CombineDateTime(const QString &dateText, const QString &timeText) {
    const auto date = SharedFormats::DateValue(dateText);
    const auto time = SharedFormats::TimeValue(timeText);
    if (!date || !time)
        return 0;
    // Before the zero date the day count is negative and the time is kept
    // as a positive fraction beside it.
    return *date < 0 ? *date - *time : *date + *time;
}

double CombineDateTimeBoxes(const QLineEdit *dateCtl, const QLineEdit *timeCtl) {
    return CombineDateTime(dateCtl->text(), timeCtl->text());
}

double DateFromBox(const QLineEdit *ctl) {
    return SharedFormats::DateValue(ctl->text()).value_or(0);
}

} // namespace SHARED_DateUtilities
