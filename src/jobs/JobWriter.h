#pragma once
// Writing a job or scheduled job with its stop and line-item rows: all of it
// in one transaction, so that a failure, a row found missing or a killed
// process leaves either the whole save or none of it.
//
// The transaction runs on a connection that reaches exactly the files
// written (Jobs.kv3, SchdJobs.kv3 for a scheduled job, ExternalJobs.kv3 when
// a web job is taken in) and the counter file, attached last: the serial
// and change numbers are taken inside it. A new stop row's serial is
// reserved while the job is edited (line items point at it).
//
// The job editor fills a JobRecord from its boxes and grids. Grid cells are
// handed over as the text they show, so an amount counts rounded to the
// cent as shown.
#include "platform/Currency.h"
#include "platform/Value.h"
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace JobWriter {

// A row of the stops grid.
struct StopRow {
    int32_t SerialNumber = 0; // never 0 on a row that is written
    bool NewStop = false;     // no JobStop row yet
    bool Modified = false;
    bool Active = true;
    int32_t DestinationID = 0; // 0 for a removed stop
    QString DateArrived;       // the displayed texts ("REQUIRED" counts as none)
    QString TimeArrived;
    QString ContactPerson;
};

// A row of the line-item grid.
struct LineItemRow {
    int32_t SerialNumber = 0; // 0: no JobLineItem row yet
    bool Modified = false;
    int16_t PricingMethod = 0; // 0 for a removed line item
    int32_t Stop1 = 0;
    int32_t Stop2 = 0;
    int32_t SalesItemNumber = 0;
    QString Name;
    QString Description;
    QString Rate; // displayed texts: currency or percent
    QString Qty;
    QString Amount;
    bool ManualPrice = false;
    int32_t Driver = 0;
    QString DriverRate;
    int16_t DriverRateType = 0;
    QString DriverAmt;
    bool ManualDriverAmt = false;
    bool Taxable = false;
    bool IsCredit = false;
};

struct JobRecord {
    bool IsScheduledJob = false;
    int32_t JobNumber = 0; // below 1: a new row
    // The existing row's change number when the window loaded it: the save
    // writes only while the stored row still carries it. None: no check.
    std::optional<int32_t> LoadedChangeNumber;
    double ClientNumber = 0;
    // Scheduled jobs.
    int16_t DayFlags = 0;
    int16_t WeekFlags = 0;
    bool Active = false;
    // Dates as day counts, 0 when not set.
    double CallInDateTime = 0;
    double ReleaseDateTime = 0; // a scheduled job's ReleaseTime
    double DispatchDateTime = 0;
    int32_t ExternalJobNumber = 0;
    QString Requester;
    QString Reference;
    QString SpecialInstructions;
    Currency TotalCharges;
    Currency TotalDriverAmt;
    bool COD = false;
    Value CourierNumber;  // Null or the driver's serial
    Value PriorityNumber; // Null or the priority's serial
    bool JobHasBeenInvoiced = false;
    int16_t Status = 15;
    bool StopsReordered = false;
    bool LineItemsReordered = false;
    std::vector<StopRow> Stops;
    std::vector<LineItemRow> LineItems;
};

enum class Outcome {
    Saved,
    JobNotFound,      // the existing job row is gone
    StopNotFound,     // a changed stop row is gone (MissingSerial)
    LineItemNotFound, // a changed line-item row is gone (MissingSerial)
    ExternalJobTaken, // another job already carries the web job (LocalJob)
    ChangedElsewhere, // another workstation saved the row since it was loaded
};

struct SaveResult {
    Outcome outcome = Outcome::Saved;
    int32_t JobNumber = 0; // the saved row's serial
    bool NewRow = false;
    int32_t MissingSerial = 0;
    int32_t LocalJob = 0;
    int32_t ClearedInvoice = 0;     // the invoice number the save cleared, 0 none
    int32_t StoredChangeNumber = 0; // ChangedElsewhere: the number stored now
    // The job row as written, for the window that opened the editor.
    int32_t PriorityNumber = 0;
    double ReleaseDateTime = 0;
    int32_t CourierNumber = 0;
    bool IsSpecialInstructions = false;
    QString SpecialInst;
    QString Reference;
    bool Active = false;
};

// Saves the record; a new job made from a web job (ExternalJobNumber above
// 0) deletes that web job's rows in the same transaction. Nothing is
// written unless the outcome is Saved. A stop
// row that needs writing with serial 0 ends the program ("Job Stop ID is
// 0.") before anything is written. Data errors roll back and are raised.
SaveResult Save(const JobRecord &job);

// The message of an outcome other than Saved (ExternalJobTaken and
// ChangedElsewhere: the question asked instead).
QString FailureMessage(const JobRecord &job, const SaveResult &r);

// Job.DateTimeDropped: the arrival of the last active stop, or Null.
Value DetermineDateTimeDropped(const std::vector<StopRow> &stops);

// A scheduled job's ReleaseTime from its two boxes: the combined date and
// time; a time typed without a date is kept on the zero date, since the
// daily run uses only the time of day.
double ScheduledReleaseTime(const QString &dateText, const QString &timeText);

} // namespace JobWriter
