/*
 * Blanks a job and its stop and line-item rows in place, keeping their serial numbers. Control
 * goes from the question through the report to EraseJob, which does the reading, numbering and
 * blanking as one write inside a single JobTransaction. That transaction commits everything at its
 * end, or is left uncommitted when the job is not found. EraseResult travels back up the same path
 * and supplies the closing messages, which come after the write has ended.
 */
#include "jobs/JobEraser.h"
#include "data/HeldFile.h"
#include "data/Recordset.h"
#include "jobs/JobTransaction.h"
#include "platform/Dialogs.h"
#include "platform/Value.h"
#include "shared/SharedFormats.h"
#include <QDate>
#include <vector>

namespace JobEraser {

namespace {
// The table name is joined into the SQL, so it must be a fixed name from the code; only the job
// number is bound. A job without rows gives an empty list.
std::vector<int32_t> SerialsOf(SqliteDb &db, const QString &table, int32_t job) {
    std::vector<int32_t> serials;
    const SqliteResult rows =
        db.Query(QStringLiteral("SELECT SerialNumber FROM ") + table +
                     QStringLiteral(" WHERE JobNumber = ? ORDER BY SerialNumber"),
                 {Value::Long(job)});
    for (const auto &row : rows.rows)
        serials.push_back(row[0].ToLong());
    return serials;
}

// Blanks the rows; the i-th takes change number firstChange + i.
void EraseRows(DbPtr db, const QString &table, const std::vector<int32_t> &serials,
               int32_t firstChange, bool stops) {
    // With firstChange 500 and three serials the rows get 500, 501 and 502, so the caller must
    // have taken as many numbers as there are serials. JobNumber is left as it is: the blank rows
    // still belong to the job, and erasing it again finds them.
    for (size_t i = 0; i < serials.size(); ++i) {
        Recordset rs;
        rs.Open(db,
                QStringLiteral("SELECT * FROM ") + table +
                    QStringLiteral(" WHERE SerialNumber = ?"),
                {Value::Long(serials[i])});
        rs.Edit();
        rs.SetField(QStringLiteral("ChangeNumber"), Value::Long(firstChange + int32_t(i)));
        if (stops) {
            // Destination 0 is what makes a stop count as removed; a job copy leaves such rows
            // out.
            rs.SetField(QStringLiteral("DestinationID"), Value::Long(0));
            rs.SetField(QStringLiteral("DateTimeArrived"), Value());
            rs.SetField(QStringLiteral("DateTimeDeparted"), Value());
            rs.SetField(QStringLiteral("ContactPerson"), Value());
        } else {
            for (const char *f : {"SalesItemNumber", "Stop1", "Stop2", "DriverNumber"})
                rs.SetField(QLatin1String(f), Value::Long(0));
            for (const char *f : {"Name", "Description"})
                rs.SetField(QLatin1String(f), Value());
            // Pricing method 0 does the same for a line item as destination 0 does for a stop.
            for (const char *f : {"PricingMethod", "DriverRateType"})
                rs.SetField(QLatin1String(f), Value::Integer(0));
            for (const char *f : {"Rate", "Quantity", "Amount", "DriverRate", "DriverAmt"})
                rs.SetField(QLatin1String(f), Value::Money(Currency()));
            for (const char *f : {"IsManualPrice", "IsManualDriverAmt", "IsTaxable", "IsCredit"})
                rs.SetField(QLatin1String(f), Value::Bool(false));
        }
        rs.SetField(QStringLiteral("SortOrder"), Value::Integer(999));
        rs.Update();
    }
}

// The erasing in one write.
void EraseIn(int32_t JobNumber, double Today, EraseResult &r) {
    // The rows to blank are read under the write's lock and numbered inside
    // it: a row another workstation adds is either there or comes after.
    JobTransaction tx(false);
    DbPtr db = tx.Connection();
    Recordset rs;
    rs.Open(db, QStringLiteral("SELECT * FROM Job WHERE SerialNumber = ?"),
            {Value::Long(JobNumber)});
    // Leaves before a change number is taken or a row is touched; r.Found stays false.
    if (rs.Eof())
        return;
    // Both lists are read before numbering because their sizes say how many change numbers to
    // take.
    const std::vector<int32_t> stops = SerialsOf(*db, QStringLiteral("JobStop"), JobNumber);
    const std::vector<int32_t> items = SerialsOf(*db, QStringLiteral("JobLineItem"), JobNumber);
    const int32_t jobChange = tx.ChangeNumbers(101, 1);
    // Three stops take three consecutive numbers, of which the first is returned. With no rows
    // nothing is taken, and the 0 is never written because the loop in EraseRows does not run.
    const int32_t firstStop = stops.empty() ? 0 : tx.ChangeNumbers(122, int32_t(stops.size()));
    const int32_t firstItem = items.empty() ? 0 : tx.ChangeNumbers(121, int32_t(items.size()));
    r.Found = true;
    // Must be read before the fields are set to Null below: afterwards the row no longer tells
    // which invoice has to be reprinted.
    const Value invoice = rs.Field(QStringLiteral("InvoiceNumber"));
    r.InvoiceNumber = invoice.IsNull() ? 0 : invoice.ToLong();
    rs.Edit();
    rs.SetField(QStringLiteral("ChangeNumber"), Value::Long(jobChange));
    // A Today that falls on 5 March 2024 gives "ERASED 03/05/2024".
    rs.SetField(QStringLiteral("Reference"),
                Value::Text(QStringLiteral("ERASED ") +
                            DayCount::ToDate(Today).toString(QStringLiteral("MM/dd/yyyy"))));
    for (const char *f :
         {"ClientNumber", "InvoiceNumber", "Requestor", "CourierNumber", "DateTimeReceived",
          "DateTimeDispatched", "DateTimeDropped", "ReleaseDateTime", "UnAssigned", "UnDone"})
        rs.SetField(QLatin1String(f), Value());
    rs.SetField(QStringLiteral("UnInvoiced"), Value::Integer(-1));
    for (const char *f :
         {"CashOnDelivery", "TotalAmt", "CourierFee", "SpecialInst", "IsSpecialInstructions",
          "PriorityNumber", "DTPaged", "DTAcknowledged", "ExternalJobNumber"})
        rs.SetField(QLatin1String(f), Value());
    rs.Update();
    rs.Close();
    EraseRows(db, QStringLiteral("JobStop"), stops, firstStop, true);
    EraseRows(db, QStringLiteral("JobLineItem"), items, firstItem, false);
    tx.Commit();
    // Set after the commit, so a commit that throws leaves both counts at 0.
    r.StopsErased = int(stops.size());
    r.LineItemsErased = int(items.size());
}
} // namespace

EraseResult EraseJob(int32_t JobNumber, double Today) {
    EraseResult r;
    // Run again whole should its commit be refused.
    HeldFile::RunWrite([&] {
        // An attempt whose commit was refused may already have set Found and the invoice number;
        // the next one starts from an empty result.
        r = EraseResult();
        EraseIn(JobNumber, Today, r);
    });
    return r;
}

// The number is read from the text by Val, while the message repeats the text as it was given.
EraseResult EraseAndReport(const QString &JobText, double Today) {
    const EraseResult r = EraseJob(static_cast<int32_t>(SharedFormats::Val(JobText)), Today);
    Dialogs::MsgBox(r.Found ? QStringLiteral("Job ") + JobText + QStringLiteral(" was erased.")
                            : QStringLiteral("Could not erase job ") + JobText +
                                  QStringLiteral(".  The job was not found."));
    return r;
}

// True means that the user answered Yes, not that a job was found.
bool ConfirmAndErase(const QString &JobText, bool Invoiced, double Today) {
    // No is the default of both questions: a reflex Enter erases nothing.
    const int answer =
        Invoiced
            ? Dialogs::MsgBox(QStringLiteral("This job has already been invoiced.  Are you "
                                             "really sure you want to erase this job?"),
                              Msg::YesNo | Msg::Exclamation | Msg::DefaultButton2,
                              QStringLiteral("Erase Invoiced Job ") + JobText)
            : Dialogs::MsgBox(QStringLiteral("Are you sure you want to erase this job?"),
                              Msg::YesNo | Msg::Question | Msg::DefaultButton2,
                              QStringLiteral("Erase Job ") + JobText);
    if (answer != Msg::Yes)
        return false;
    // The invoice number for the reminder comes from this result, since the erasing has cleared it
    // from the job row.
    const EraseResult r = EraseAndReport(JobText, Today);
    if (Invoiced)
        Dialogs::MsgBox(QStringLiteral("Be sure to reprint invoice ") +
                        QString::number(r.InvoiceNumber) +
                        QStringLiteral(" so that its totals reflect this job being erased!"));
    return true;
}

} // namespace JobEraser
