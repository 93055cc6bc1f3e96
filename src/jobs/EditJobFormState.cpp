/*
 * Holds the window-free rules of the editor's form state: numbers read from label texts, the
 * schedule boxes packed into bit flags and back, and the settings for each way of opening the
 * editor. The flag functions are a matched set, so a change of bit layout in one must be made in
 * the others. The opening is only described here as a value; nothing is loaded or shown.
 */
#include "jobs/EditJobFormState.h"
#include "jobs/JobGridRows.h"
#include <cmath>
#include <limits>

double EditJobFormState::LabelValue(const QString &label) {
    return JobGridRows::Val(label);
}

// Rounds to the nearest whole number, with halves going to the even one by default (2.5 gives 2,
// 3.5 gives 4). The range is checked before the cast, because converting a double that does not
// fit is undefined; such a value gives 0.
int32_t EditJobFormState::LabelLong(const QString &label) {
    double v = std::nearbyint(LabelValue(label));
    if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
        return 0;
    return int32_t(v);
}

int16_t ScheduleBoxes::DayFlags() const {
    int16_t flags = 0;
    for (size_t i = 0; i < Days.size(); ++i)
        if (Days[i])
            flags = int16_t(flags | (1 << i));
    return flags;
}

// Bit 0 belongs to EveryWeek, so the numbered weeks start at 2: Weeks[0] and Weeks[2] alone give 2
// + 8 = 10.
int16_t ScheduleBoxes::WeekFlags() const {
    int16_t flags = EveryWeek ? 1 : 0;
    for (size_t i = 0; i < Weeks.size(); ++i)
        if (Weeks[i])
            flags = int16_t(flags | (2 << i));
    return flags;
}

// Bits beyond the known boxes are ignored, so they are lost when the flags are packed again.
ScheduleBoxes ScheduleBoxes::FromFlags(int32_t dayFlags, int32_t weekFlags) {
    ScheduleBoxes b;
    for (size_t i = 0; i < b.Days.size(); ++i)
        b.Days[i] = (dayFlags & (1 << i)) != 0;
    b.EveryWeek = (weekFlags & 1) != 0;
    for (size_t i = 0; i < b.Weeks.size(); ++i)
        b.Weeks[i] = (weekFlags & (2 << i)) != 0;
    return b;
}

ScheduleBoxes ScheduleBoxes::NewJobDefaults() {
    // 62 is 2 + 4 + 8 + 16 + 32, which ticks Days[1] to Days[5]; the 1 ticks EveryWeek and no
    // numbered week.
    return FromFlags(62, 1);
}

// An unknown mode returns the defaults unchanged.
EditJobOpening EditJobOpening::For(int32_t serial, int32_t mode) {
    EditJobOpening o;
    const QString n = QString::number(serial);
    switch (mode) {
    case 1:
        o.Caption = "Edit Job " + n;
        o.SerialToJobNumber = true;
        o.Filling = Fill::StoredRow;
        o.StoresLastJobSerial = true;
        break;
    case 2:
        // In the adding modes a serial above 0 names the job to copy from; 0 or less means a blank
        // one.
        if (serial <= 0) {
            o.Caption = "Add a New Job";
            o.IsNewJob = true;
            o.FindClientOnFocus = true;
            o.DestinationPromptsLeft = 2;
            o.Filling = Fill::NewJob;
        } else {
            o.Caption = "Add a Similar Job";
            o.IsSimilarJob = true;
            o.Filling = Fill::StoredRow;
            o.StoresLastJobSerial = true;
        }
        break;
    case 3:
        o.Caption = "Erase Job " + n;
        o.SerialToJobToErase = true;
        o.EraseMode = true;
        o.Filling = Fill::StoredRow;
        o.StoresLastJobSerial = true;
        break;
    case 4:
        o.Caption = "Edit Scheduled Job " + n;
        o.SerialToJobNumber = true;
        o.IsScheduledJob = true;
        // Unlike mode 1, StoresLastJobSerial is not set, since this serial is a scheduled job's.
        o.Filling = Fill::StoredRow;
        break;
    case 5:
        o.IsScheduledJob = true;
        o.TickActive = true;
        if (serial <= 0) {
            o.Caption = "Add a New Scheduled Job";
            o.FindClientOnFocus = true;
            o.DestinationPromptsLeft = 2;
            o.Filling = Fill::NewJob;
        } else {
            o.Caption = "Add a Similar Scheduled Job";
            o.IsSimilarJob = true;
            o.Filling = Fill::StoredRow;
        }
        break;
    // Both modes take a web confirmation number, which is therefore not passed on as the job
    // number; they differ only in whether the filling asks first.
    case 6:
    case 7:
        o.Caption = "Edit Job Web Confirmation Number " + n;
        o.Filling = mode == 6 ? Fill::ExternalAsk : Fill::ExternalNoAsk;
        break;
    default:
        break;
    }
    return o;
}
