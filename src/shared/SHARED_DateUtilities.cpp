#include "shared/SHARED_DateUtilities.h"
#include "shared/SharedFormats.h"
#include <QLineEdit>

namespace SHARED_DateUtilities {

bool IsDateText(const QString &text) {
    // "10:30" or "5 pm" in a date box would date it 12/30/1899.
    return SharedFormats::HasDate(text);
}

bool IsTimeText(const QString &text) {
    return SharedFormats::IsDate(text);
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
