#pragma once
// The Minutes column of the dispatch board: how many minutes an open job
// has left before its priority's done-by time, and whether it is late.
// A priority's dispatch-by, warn-by and done-by values are durations
// counted from the job's release (a pure time of day is hours and minutes;
// each whole day adds 1440 minutes).
#include <QHash>
#include <QString>
#include <cstdint>

namespace DispatchTimeLeft {

enum class Tint { Normal, Red, Blue };

// A priority's three times in minutes; Complete is false when any of them
// is empty.
struct PriorityTimes {
    bool Complete = false;
    int64_t DispatchBy = 0;
    int64_t WarnBy = 0;
    int64_t DoneBy = 0;
};
using PriorityTable = QHash<int32_t, PriorityTimes>;

// One board row as the rule reads it.
struct RowInputs {
    int32_t Priority = 0;
    int16_t Status = 0;
    bool StatusShown = true; // the status has a text in the status list
    double Released = 0;     // day count; 0 when the job has no release time
    int32_t Courier = 0;
    double Now = 0;
};

struct Result {
    QString Text;
    Tint Colour = Tint::Normal;
    // A Ready job not yet released: the row shows the display status 25.
    bool ShowNotReleased = false;
};

// The rule, decided afresh for every row on every pass, so the text and
// its colour always say what the times say now.
Result Rule(const RowInputs &row, const PriorityTable &priorities);

// The number of minute boundaries from one day count to another (seconds
// not counted); negative when `to` lies before `from`.
int64_t WholeMinutes(double from, double to);

// The display status of a Ready job whose release lies in the future.
constexpr int16_t NotReleasedStatus = 25;

} // namespace DispatchTimeLeft
