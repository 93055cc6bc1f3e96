#include "dispatch/DispatchTimeLeft.h"
#include <cmath>

namespace DispatchTimeLeft {

namespace {
constexpr int16_t FirstDoneStatus = 40;
constexpr int16_t ReadyStatus = 15;

// Whole minutes since the zero date; a time is taken to the second first,
// so a stored 9:30 that is a hair below it still counts as 9:30.
int64_t MinuteOf(double day) {
    const int64_t seconds = std::llround(day * 86400.0);
    return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}
} // namespace

int64_t WholeMinutes(double from, double to) {
    return MinuteOf(to) - MinuteOf(from);
}

Result Rule(const RowInputs &row, const PriorityTable &priorities) {
    Result r;
    if (row.Priority <= 0)
        return r;
    if (row.Status >= FirstDoneStatus || !row.StatusShown) {
        r.Text = QStringLiteral("Done");
        return r;
    }
    // A job saved without a release time has nothing to count from.
    if (row.Released == 0) {
        r.Text = QStringLiteral("(NA)");
        return r;
    }
    if (std::llround(row.Released * 86400.0) > std::llround(row.Now * 86400.0)) {
        r.Text = QStringLiteral("Not Rel.");
        r.ShowNotReleased = row.Status == ReadyStatus;
        return r;
    }
    const auto found = priorities.constFind(row.Priority);
    if (found == priorities.constEnd())
        return r;
    if (!found->Complete) {
        r.Text = QStringLiteral("(NA)");
        return r;
    }
    const int64_t elapsed = WholeMinutes(row.Released, row.Now);
    r.Text = QString::number(found->DoneBy - elapsed);
    if (elapsed > found->DoneBy || (row.Courier == 0 && elapsed > found->DispatchBy))
        r.Colour = Tint::Red;
    else if (elapsed > found->WarnBy)
        r.Colour = Tint::Blue;
    return r;
}

} // namespace DispatchTimeLeft
