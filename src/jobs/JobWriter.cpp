/*
 * Writes one job with its changed stops and line items in a single transaction, and tells the
 * caller what was stored or why nothing was. Save first runs the checks that can turn the job
 * away, then takes the numbers the rows need, writes the job row, the stops and the line items,
 * reads the job row back and commits. Each return before the commit drops the transaction and with
 * it the rows and numbers. The counting in TakeNumbers and the two writing loops must pick the
 * same rows in the same order, since the numbers are matched to rows by position.
 */
#include "jobs/JobWriter.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/Recordset.h"
#include "data/RowChangeCheck.h"
#include "data/SqliteDb.h"
#include "jobs/ExternalJobIntake.h"
#include "jobs/JobGridRows.h"
#include "jobs/JobStatusRule.h"
#include "jobs/JobTransaction.h"
#include "platform/EndProgram.h"
#include "shared/SHARED_DateUtilities.h"
#include "shared/SHARED_DebugLogModule.h"
#include "shared/SHARED_FieldUtilities.h"
#include "shared/SHARED_StringUtilities.h"
#include "shared/SharedField.h"
#include "shared/SharedFormats.h"
#include <QElapsedTimer>
#include <cmath>

namespace JobWriter {

namespace {
// These numbers tell the counter functions which table's change numbers and serials to take.
constexpr int16_t JobTable = 101;
constexpr int16_t ScheduledJobTable = 102;
constexpr int16_t LineItemTable = 121;
constexpr int16_t StopTable = 122;

void SetText(Recordset &rs, const QString &field, const QString &text) {
    RecordsetField f(rs, field);
    SHARED_FieldUtilities::SetTextField(text, f);
}

// Shared by the count, the write and the serial check in Save. A new order touches each stop, as
// the sort number of any of them may have moved.
bool StopNeedsWriting(const JobRecord &job, const StopRow &s) {
    return job.StopsReordered || s.Modified;
}
bool LineItemNeedsWriting(const JobRecord &job, const LineItemRow &l) {
    return job.LineItemsReordered || l.Modified;
}

// The numbers of one save, taken inside its transaction: the job's, then
// one run of change numbers for the stops written, one for the line items
// written and one run of serials for the new line items.
struct Numbers {
    int32_t jobChange = 0;
    int32_t jobSerial = 0;
    // Holds no entry for a stop that is skipped, so it is indexed by a count of written rows, not
    // by the stop's place in the job.
    std::vector<int32_t> stopChange; // per stop row written
    std::vector<int32_t> itemChange; // per line-item row written
    // As long as itemChange, with 0 for a line item that already has a serial, so that one index
    // serves both lists.
    std::vector<int32_t> itemSerial; // new line items: their serial
};

// Counts the rows first, then takes each run of numbers in one call. A table without rows to write
// has no number taken. New stops are not given serials here: they must bring their own.
Numbers TakeNumbers(JobTransaction &tx, const JobRecord &job, bool newRow) {
    Numbers n;
    const int16_t table = job.IsScheduledJob ? ScheduledJobTable : JobTable;
    MSAccessLayerShared::TakeNumberIn(*tx.Connection(), table, n.jobChange, n.jobSerial, newRow);
    int32_t stops = 0, items = 0, newItems = 0;
    for (const StopRow &s : job.Stops)
        stops += StopNeedsWriting(job, s) ? 1 : 0;
    for (const LineItemRow &l : job.LineItems)
        if (LineItemNeedsWriting(job, l)) {
            ++items;
            newItems += l.SerialNumber < 1 ? 1 : 0;
        }
    if (stops > 0)
        for (int32_t i = 0, first = tx.ChangeNumbers(StopTable, stops); i < stops; ++i)
            n.stopChange.push_back(first + i);
    const int32_t firstItem = items > 0 ? tx.ChangeNumbers(LineItemTable, items) : 0;
    int32_t nextSerial = newItems > 0 ? tx.SerialNumbers(LineItemTable, newItems) : 0;
    for (const LineItemRow &l : job.LineItems)
        if (LineItemNeedsWriting(job, l)) {
            // The size before the push is the offset in the run. Three written items with serials
            // 0, 55 and 0, a first change number of 900 and a first serial of 300 give changes
            // 900, 901, 902 and serials 300, 0, 301.
            n.itemChange.push_back(firstItem + int32_t(n.itemChange.size()));
            n.itemSerial.push_back(l.SerialNumber < 1 ? nextSerial++ : 0);
        }
    return n;
}

// The row of a serial ready to be written: added (New) or edited; false
// when an existing row is gone.
bool OpenRow(Recordset &rs, DbPtr db, const QString &table, int32_t serial, bool isNew) {
    rs.Open(db,
            QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE SerialNumber = ?"),
            {Value::Long(serial)});
    // A new row takes the serial handed in, so this branch cannot fail; only an existing row can
    // be reported as gone.
    if (isNew) {
        rs.AddNew();
        rs.SetField(QStringLiteral("SerialNumber"), Value::Long(serial));
        return true;
    }
    if (rs.Eof())
        return false;
    rs.Edit();
    return true;
}

// Writes the stop rows; false (with the serial) when a changed row is gone.
bool WriteChangedJobStops(DbPtr db, const JobRecord &job, int32_t jobNumber, const Numbers &n,
                          int32_t &missing) {
    // k moves on only for written stops. If just the second and third of three are modified, they
    // take entries 0 and 1 of stopChange.
    size_t k = 0;
    int16_t sort = 1;
    for (const StopRow &s : job.Stops) {
        if (!StopNeedsWriting(job, s))
            continue;
        Recordset rs;
        if (!OpenRow(rs, db, QStringLiteral("JobStop"), s.SerialNumber, s.NewStop)) {
            missing = s.SerialNumber;
            return false;
        }
        rs.SetField(QStringLiteral("ChangeNumber"), Value::Long(n.stopChange[k++]));
        rs.SetField(QStringLiteral("JobNumber"), Value::Long(jobNumber));
        rs.SetField(QStringLiteral("DestinationID"), Value::Long(s.DestinationID));
        RecordsetField arrived(rs, QStringLiteral("DateTimeArrived"));
        SHARED_FieldUtilities::SetDateTimeFieldFromText(arrived, s.DateArrived, s.TimeArrived);
        rs.SetField(QStringLiteral("DateTimeDeparted"), Value());
        SetText(rs, QStringLiteral("ContactPerson"), s.ContactPerson);
        // Numbered only when the order changed, as then no stop is skipped and the count has no
        // holes. Stops without a destination go to the end: destinations 5, 0, 8 get 1, 999, 2.
        if (job.StopsReordered)
            rs.SetField(QStringLiteral("SortOrder"),
                        Value::Integer(s.DestinationID > 0 ? sort++ : int16_t(999)));
        rs.Update();
    }
    return true;
}

// Works like the stop loop, but a line item is new when its serial is below 1, and its serial then
// comes from the numbers taken earlier.
bool WriteChangedLineItems(DbPtr db, const JobRecord &job, int32_t jobNumber, const Numbers &n,
                           int32_t &missing) {
    size_t k = 0;
    int16_t sort = 1;
    for (const LineItemRow &l : job.LineItems) {
        if (!LineItemNeedsWriting(job, l))
            continue;
        const bool isNew = l.SerialNumber < 1;
        const int32_t serial = isNew ? n.itemSerial[k] : l.SerialNumber;
        // Reads the entry and moves k on, so the serial, which uses the same k, has to be picked
        // before this.
        const int32_t change = n.itemChange[k++];
        Recordset rs;
        if (!OpenRow(rs, db, QStringLiteral("JobLineItem"), serial, isNew)) {
            // The item's own serial is reported; it is a real one, because a new item never gets
            // here.
            missing = l.SerialNumber;
            return false;
        }
        rs.SetField(QStringLiteral("ChangeNumber"), Value::Long(change));
        rs.SetField(QStringLiteral("JobNumber"), Value::Long(jobNumber));
        rs.SetField(QStringLiteral("PricingMethod"), Value::Integer(l.PricingMethod));
        rs.SetField(QStringLiteral("Stop1"), Value::Long(l.Stop1));
        rs.SetField(QStringLiteral("Stop2"), Value::Long(l.Stop2));
        rs.SetField(QStringLiteral("SalesItemNumber"), Value::Long(l.SalesItemNumber));
        SetText(rs, QStringLiteral("Name"), l.Name);
        SetText(rs, QStringLiteral("Description"), l.Description);
        rs.SetField(QStringLiteral("Rate"), Value::Money(JobGridRows::Money(l.Rate)));
        rs.SetField(QStringLiteral("Quantity"), Value::Money(JobGridRows::Money(l.Qty)));
        rs.SetField(QStringLiteral("Amount"), Value::Money(JobGridRows::Money(l.Amount)));
        rs.SetField(QStringLiteral("IsManualPrice"), Value::Bool(l.ManualPrice));
        rs.SetField(QStringLiteral("DriverNumber"), Value::Long(l.Driver));
        // A percent text gives its hundredth: a percentage is stored as a fraction.
        rs.SetField(QStringLiteral("DriverRate"), Value::Money(JobGridRows::Money(l.DriverRate)));
        rs.SetField(QStringLiteral("DriverRateType"), Value::Integer(l.DriverRateType));
        rs.SetField(QStringLiteral("DriverAmt"), Value::Money(JobGridRows::Money(l.DriverAmt)));
        rs.SetField(QStringLiteral("IsManualDriverAmt"), Value::Bool(l.ManualDriverAmt));
        rs.SetField(QStringLiteral("IsTaxable"), Value::Bool(l.Taxable));
        rs.SetField(QStringLiteral("IsCredit"), Value::Bool(l.IsCredit));
        // Same numbering as for the stops, with pricing method 0 as the mark of a row that sorts
        // last: methods 1, 0, 2 get 1, 999, 2.
        if (job.LineItemsReordered)
            rs.SetField(QStringLiteral("SortOrder"),
                        Value::Integer(l.PricingMethod != 0 ? sort++ : int16_t(999)));
        rs.Update();
    }
    return true;
}

// Fills the fields of a row already opened by OpenRow and leaves the Update to Save. The two kinds
// of job share most fields; a scheduled one has day and week flags and a release time where an
// ordinary one has its dates, invoice state and status.
void SetJobFields(Recordset &rs, const JobRecord &job, int32_t change, SaveResult &r) {
    rs.SetField(QStringLiteral("ChangeNumber"), Value::Long(change));
    rs.SetField(QStringLiteral("ClientNumber"),
                Value::Long(static_cast<int32_t>(std::llround(job.ClientNumber))));
    if (job.IsScheduledJob) {
        rs.SetField(QStringLiteral("DayFlags"), Value::Integer(job.DayFlags));
        rs.SetField(QStringLiteral("WeekFlags"), Value::Integer(job.WeekFlags));
        rs.SetField(QStringLiteral("Active"), Value::Bool(job.Active));
        rs.SetField(QStringLiteral("ReleaseTime"), Value::Date(job.ReleaseDateTime));
    } else {
        rs.SetField(QStringLiteral("DateTimeReceived"), Value::Date(job.CallInDateTime));
        rs.SetField(QStringLiteral("ReleaseDateTime"), Value::Date(job.ReleaseDateTime));
        rs.SetField(QStringLiteral("DateTimeDispatched"), Value::Date(job.DispatchDateTime));
        rs.SetField(QStringLiteral("DateTimeDropped"), DetermineDateTimeDropped(job.Stops));
        rs.SetField(QStringLiteral("ExternalJobNumber"),
                    job.ExternalJobNumber != 0 ? Value::Long(job.ExternalJobNumber) : Value());
    }
    SetText(rs, QStringLiteral("Requestor"), job.Requester);
    SetText(rs, QStringLiteral("Reference"), job.Reference);
    SetText(rs, QStringLiteral("SpecialInst"), job.SpecialInstructions);
    rs.SetField(QStringLiteral("TotalAmt"), Value::Money(job.TotalCharges));
    rs.SetField(QStringLiteral("CourierFee"), Value::Money(job.TotalDriverAmt));
    rs.SetField(QStringLiteral("CashOnDelivery"), Value::Bool(job.COD));
    rs.SetField(QStringLiteral("CourierNumber"), job.CourierNumber);
    rs.SetField(QStringLiteral("PriorityNumber"), job.PriorityNumber);
    // Derived from the trimmed text, so instructions made up of blanks alone count as none.
    rs.SetField(QStringLiteral("IsSpecialInstructions"),
                Value::Bool(!job.SpecialInstructions.trimmed().isEmpty()));
    if (!job.IsScheduledJob) {
        // Holds -1 while the job is not invoiced and Null once it is, much as UnDone below is Null
        // for a finished job.
        rs.SetField(QStringLiteral("UnInvoiced"),
                    job.JobHasBeenInvoiced ? Value() : Value::Integer(-1));
        if (!job.JobHasBeenInvoiced) {
            // A job no longer marked as invoiced may still carry an invoice number. It is removed,
            // and handed back in ClearedInvoice so that the caller learns which invoice lost the
            // job.
            const Value invoice = rs.Field(QStringLiteral("InvoiceNumber"));
            if (!invoice.IsNull()) {
                r.ClearedInvoice = invoice.ToLong();
                rs.SetField(QStringLiteral("InvoiceNumber"), Value());
            }
        }
        rs.SetField(QStringLiteral("UnDone"),
                    JobStatusRule::StoresStatus(job.Status) ? Value::Integer(job.Status) : Value());
    }
}

// Reports what the row holds after the update, not what the record asked for. A Null becomes 0, an
// empty text or false, so the caller needs no Null checks.
void ReadBack(const Recordset &rs, bool scheduled, SaveResult &r) {
    auto longOf = [&](const char *f) {
        const Value v = rs.Field(QLatin1String(f));
        return v.IsNull() ? 0 : v.ToLong();
    };
    auto textOf = [&](const char *f) { return NullToEmpty(rs.Field(QLatin1String(f))); };
    r.PriorityNumber = longOf("PriorityNumber");
    r.CourierNumber = longOf("CourierNumber");
    r.SpecialInst = textOf("SpecialInst");
    r.Reference = textOf("Reference");
    r.IsSpecialInstructions = rs.Field(QStringLiteral("IsSpecialInstructions")).IsNull()
                                  ? false
                                  : rs.Field(QStringLiteral("IsSpecialInstructions")).ToBool();
    if (scheduled) {
        const Value a = rs.Field(QStringLiteral("Active"));
        r.Active = !a.IsNull() && a.ToBool();
        const Value t = rs.Field(QStringLiteral("ReleaseTime"));
        r.ReleaseDateTime = t.IsNull() ? 0 : t.ToDate();
    } else {
        const Value t = rs.Field(QStringLiteral("ReleaseDateTime"));
        r.ReleaseDateTime = t.IsNull() ? 0 : t.ToDate();
    }
}
} // namespace

SaveResult Save(const JobRecord &job) {
    QElapsedTimer timer;
    timer.start();
    SaveResult r;
    // Runs before the transaction is opened, so no lock is held while the error is shown. Only
    // stops about to be written are checked.
    for (const StopRow &s : job.Stops)
        if (StopNeedsWriting(job, s) && s.SerialNumber == 0)
            EndProgram(QStringLiteral("Job Stop ID is 0."), QStringLiteral("Internal Error"), 0);

    const bool newRow = job.JobNumber < 1;
    const QString table =
        job.IsScheduledJob ? QStringLiteral("ScheduledJob") : QStringLiteral("Job");
    // A web job taken in leaves the web list in the same transaction.
    const bool takesInWebJob = newRow && !job.IsScheduledJob && job.ExternalJobNumber > 0;

    // The web job file is attached only when a web job is taken in, as only then is a row removed
    // from it.
    JobTransaction tx(job.IsScheduledJob, takesInWebJob);
    DbPtr db = tx.Connection();
    if (newRow && !job.IsScheduledJob && job.ExternalJobNumber > 0) {
        // Two workstations may take in one web job at once: the one that
        // writes second finds the first one's job here and writes nothing.
        const Value other =
            db->Scalar(QStringLiteral("SELECT SerialNumber FROM Job WHERE ExternalJobNumber = ? "
                                      "ORDER BY SerialNumber"),
                       {Value::Long(job.ExternalJobNumber)});
        if (!other.IsNull()) {
            r.outcome = Outcome::ExternalJobTaken;
            r.LocalJob = other.ToLong();
            return r;
        }
    }

    // Without a loaded change number the check is left out. A job loaded at 812 and now stored at
    // 815 was saved by someone else and is refused. If no stored number is found, the save goes
    // on, and OpenRow reports a job that is gone.
    if (!newRow && job.LoadedChangeNumber) {
        // Checked under this save's lock: nothing can come between the
        // check and the write.
        const std::optional<int32_t> stored =
            RowChangeCheck::Stored(*db, table, Value::Long(job.JobNumber));
        if (stored && *stored != *job.LoadedChangeNumber) {
            r.outcome = Outcome::ChangedElsewhere;
            r.StoredChangeNumber = *stored;
            return r;
        }
    }
    const Numbers n = TakeNumbers(tx, job, newRow);
    // The stops and line items below need this number for their JobNumber field, also when the job
    // is new.
    const int32_t jobNumber = newRow ? n.jobSerial : job.JobNumber;
    Recordset rs;
    if (!OpenRow(rs, db, table, jobNumber, newRow)) {
        r.outcome = Outcome::JobNotFound;
        return r;
    }
    SetJobFields(rs, job, n.jobChange, r);
    rs.Update();
    if (!WriteChangedJobStops(db, job, jobNumber, n, r.MissingSerial)) {
        r.outcome = Outcome::StopNotFound;
        // SetJobFields may have noted a cleared invoice, but the rollback puts the number back in
        // the row, so the note must go too.
        r.ClearedInvoice = 0;
        return r;
    }
    if (!WriteChangedLineItems(db, job, jobNumber, n, r.MissingSerial)) {
        r.outcome = Outcome::LineItemNotFound;
        r.ClearedInvoice = 0;
        return r;
    }
    // Has to come before rs is closed, as it reads from the same recordset.
    ReadBack(rs, job.IsScheduledJob, r);
    rs.Close();
    if (takesInWebJob)
        ExternalJobIntake::RemoveTakenIn(*db, job.ExternalJobNumber);
    tx.Commit();

    // Set only after the commit, so a refused or failed save does not hand out a job number that
    // was rolled back.
    r.JobNumber = jobNumber;
    r.NewRow = newRow;
    SHARED_DebugLogModule::LogMessage(QStringLiteral("EditJob.WriteChanges ") +
                                      QString::number(jobNumber) + QStringLiteral(" = ") +
                                      QString::number(timer.elapsed() / 1000.0f));
    return r;
}

// The missing rows give a plain notice, while a web job taken elsewhere and a job changed
// elsewhere give a question for the user to answer. A successful save gives an empty text.
QString FailureMessage(const JobRecord &job, const SaveResult &r) {
    switch (r.outcome) {
    case Outcome::JobNotFound:
        // The number from the record is enough here, since only an existing job can be missing.
        return QStringLiteral("Job ") + QString::number(job.JobNumber) +
               QStringLiteral(" not found !");
    case Outcome::StopNotFound:
        return QStringLiteral("Job Stop ") + QString::number(r.MissingSerial) +
               QStringLiteral(" not found !");
    case Outcome::LineItemNotFound:
        return QStringLiteral("Job Line Item ") + QString::number(r.MissingSerial) +
               QStringLiteral(" not found !");
    case Outcome::ExternalJobTaken:
        return ExternalJobIntake::LocalCopyQuestion(r.LocalJob);
    case Outcome::ChangedElsewhere:
        return RowChangeCheck::Question(QStringLiteral("job"));
    case Outcome::Saved:
        break;
    }
    return QString();
}

// The job counts as dropped when its last active stop was reached. With active stops at 9:10 and
// 10:30 and an inactive one after them, the result is 10:30; without an active stop it is Null. An
// earlier stop's time never stands in for the last one's.
Value DetermineDateTimeDropped(const std::vector<StopRow> &stops) {
    const StopRow *last = nullptr;
    for (const StopRow &s : stops)
        if (s.Active)
            last = &s;
    if (!last)
        return Value();
    // A field in memory lets the texts go through the same conversion as DateTimeArrived in the
    // stop rows, so both come out alike.
    MemoryField f;
    SHARED_FieldUtilities::SetDateTimeFieldFromText(f, last->DateArrived, last->TimeArrived);
    return f.GetValue();
}

double ScheduledReleaseTime(const QString &dateText, const QString &timeText) {
    const double combined = SHARED_DateUtilities::CombineDateTime(dateText, timeText);
    // A result of 0 is taken as no usable date and time together. The time text is then tried
    // alone, and 0 is returned if that cannot be read either.
    if (combined != 0)
        return combined;
    return SharedFormats::TimeValue(timeText).value_or(0);
}

} // namespace JobWriter
