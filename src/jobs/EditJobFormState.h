#pragma once
// The job editor's form state: the values that its hidden labels and window
// variables carry between the procedures of the window. The window owns one
// and the screen-free parts of the editor (rows, pricing, status, save)
// take it, so tests reach them without a window. A new opening of the
// editor starts from a default-constructed state.
#include "platform/Currency.h"
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct EditJobFormState {
    // ---- the hidden labels: numbers as decimal text; empty reads as 0 ----
    QString lblHoldFromWhere;      // the opener's FromWhere code
    QString lblHoldJobNumber;      // the stored Job/ScheduledJob row; empty: the save adds one
    QString lblHoldClientNumber;   // the job's client ("0" or empty: none)
    QString lblHoldJobToErase;     // the job shown for erasing
    QString lblHoldDTPaged;        // when the courier was paged in this opening
    QString lblHoldDTAcknowledged; // when the page was acknowledged in this opening

    // ---- the window variables ----------------------------------------------
    bool Loading = true;             // being filled: handlers only store values
    bool JobChanged = false;         // changed since the window was filled
    bool StopsReordered = false;     // the save rewrites every stop row
    bool LineItemsReordered = false; // the save rewrites every line-item row
    bool IsScheduledJob = false;     // the row is a ScheduledJob
    bool EraseMode = false;          // shown for erasing: nothing may change
    bool IsNewJob = false;           // a blank new job (mode 2 without a serial)
    bool IsSimilarJob = false;       // a copy, saved as a new row
    bool FindClientOnFocus = false;  // the client search opens at the first focus
    int32_t DestinationPromptsLeft = 0;
    bool ClientIsRefRequired = false;
    bool ClientIsAcceptedSigRequired = false;
    Currency ClientDriverAdjust;      // a fraction taken off every driver rate
    int32_t CurrentDriverNumber = -1; // the driver last taken from the driver box
    QString CurrentDriverName = QStringLiteral("Unknown");
    QString DriverComboList;       // the Driver column's list of drivers
    int32_t ExternalJobNumber = 0; // the web confirmation number the job came from
    // The stored row's change number as loaded; none for a row the save adds.
    std::optional<int32_t> LoadedChangeNumber;
    struct Refusal {
        double Time = 0; // day count of the last refusal
        int32_t JobNumber = 0;
    } ContactPersonRefusal;
    bool ClientButtonsDisablePending = false;

    // The number a hidden label holds, read as the forms' Val.
    static double LabelValue(const QString &label);
    static int32_t LabelLong(const QString &label);
    int32_t FromWhere() const { return LabelLong(lblHoldFromWhere); }
    int32_t JobNumber() const { return LabelLong(lblHoldJobNumber); }
    int32_t ClientNumber() const { return LabelLong(lblHoldClientNumber); }

    // "ScheduledJob" for a scheduled job, else "Job": every read and write of
    // the job row uses it.
    QString JobTableName() const {
        return IsScheduledJob ? QStringLiteral("ScheduledJob") : QStringLiteral("Job");
    }
};

// The scheduled job's day and week boxes and their bits in
// ScheduledJob.DayFlags (Sunday 1, Monday 2 ... Saturday 64) and WeekFlags
// (Every Week 1, 1st Week 2 ... 4th Week 16).
struct ScheduleBoxes {
    std::array<bool, 7> Days{}; // Sunday first
    bool EveryWeek = false;
    std::array<bool, 4> Weeks{}; // 1st to 4th week
    int16_t DayFlags() const;
    int16_t WeekFlags() const;
    static ScheduleBoxes FromFlags(int32_t dayFlags, int32_t weekFlags);
    // Monday to Friday and every week, as a new scheduled job starts.
    static ScheduleBoxes NewJobDefaults();
};

// What an opening of the editor does for its EditJobMode and serial.
struct EditJobOpening {
    enum class Fill { StoredRow, NewJob, ExternalAsk, ExternalNoAsk, Invalid };
    QString Caption;
    Fill Filling = Fill::Invalid;
    bool SerialToJobNumber = false;  // lblHoldJobNumber := serial
    bool SerialToJobToErase = false; // lblHoldJobToErase := serial
    bool IsNewJob = false;
    bool IsSimilarJob = false;
    bool IsScheduledJob = false;
    bool EraseMode = false;
    bool FindClientOnFocus = false;
    int32_t DestinationPromptsLeft = 0;
    bool TickActive = false;          // "Job is Active" ticked before filling
    bool StoresLastJobSerial = false; // LastJobSerialNumber := serial
    static EditJobOpening For(int32_t serial, int32_t mode);
};
