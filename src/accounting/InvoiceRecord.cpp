/*
 * Stores a new invoice and marks its jobs as billed in one transaction over the job file and the
 * attached invoice file. Record opens the connection and lets HeldFile run RecordOn, which first
 * checks every job, then inserts the invoice, then marks the jobs. The caller learns from Outcome
 * whether it was recorded or which jobs stood in the way.
 */
#include "accounting/InvoiceRecord.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/RowChangeCheck.h"
#include "data/SqliteDb.h"
#include "data/WriteTransaction.h"
#include "platform/Value.h"

namespace InvoiceRecord {

namespace {
constexpr int16_t JobTable = 101, InvoiceTable = 109;

// A job passes only if its row exists, UnInvoiced is -1 and the change number matches. Marking a
// job sets UnInvoiced to Null, so a second invoice with the same job fails here.
bool StillAsRead(SqliteDb &db, const BilledJob &job) {
    const SqliteResult r = db.Query(
        QStringLiteral("SELECT UnInvoiced, ChangeNumber FROM main.Job WHERE SerialNumber = ?"),
        {Value::Long(job.SerialNumber)});
    return !r.rows.empty() && !r.rows[0][0].IsNull() && r.rows[0][0].ToLong() == -1 &&
           RowChangeCheck::NumberOf(r.rows[0][1]) == job.ChangeNumber;
}

// The recording in one write on db: nothing when a job changed since it
// was read (Changed then says which).
void RecordOn(SqliteDb &db, const NewInvoice &inv, const std::vector<BilledJob> &jobs,
              Outcome &out) {
    WriteTransaction tx(db, WithCounters{});
    // The loop goes through all jobs before giving up, so that Changed names each one that differs
    // and not just the first.
    for (const BilledJob &job : jobs)
        if (!StillAsRead(db, job))
            out.Changed.push_back(job.SerialNumber);
    if (!out.Changed.empty())
        return;
    const int32_t invoiceChange = MSAccessLayerShared::TakeChangeNumbersIn(db, InvoiceTable, 1);
    // The payment amounts are stored as 0, which is what ApplyPayment takes for a free slot.
    db.Execute(
        QStringLiteral(
            "INSERT INTO Invoices.Invoice (SerialNumber, DateTimeInvoiced, ClientNumber, Total, "
            "UnPaid, Pay1Amt, Pay2Amt, Pay3Amt, ChangeNumber, CutOffDate) "
            "VALUES (?, ?, ?, ?, -1, 0, 0, 0, ?, ?)"),
        {Value::Long(inv.SerialNumber), Value::Date(inv.DateTimeInvoiced),
         Value::Long(inv.ClientNumber), Value::Money(inv.Total), Value::Long(invoiceChange),
         Value::Date(inv.CutOffDate)});
    if (!jobs.empty()) {
        // One call takes a block of numbers for all jobs: with 3 jobs and a first number of 501
        // they get 501, 502 and 503.
        const int32_t first =
            MSAccessLayerShared::TakeChangeNumbersIn(db, JobTable, int32_t(jobs.size()));
        const QString mark =
            QStringLiteral("UPDATE main.Job SET ChangeNumber = ?, InvoiceNumber = ?, "
                           "UnInvoiced = NULL WHERE SerialNumber = ?");
        for (size_t i = 0; i < jobs.size(); ++i)
            db.Execute(mark, {Value::Long(first + int32_t(i)), Value::Long(inv.SerialNumber),
                              Value::Long(jobs[i].SerialNumber)});
    }
    tx.Commit();
    out.Recorded = true;
}
} // namespace

Outcome Record(const NewInvoice &inv, const std::vector<BilledJob> &jobs) {
    Outcome out;
    // The job file ranks before the invoice file (DataFileRank.h).
    auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Jobs.kv3"));
    db->Attach(KVTGlobals::DataPath + QStringLiteral("Invoices.kv3"), QStringLiteral("Invoices"));
    // Run again whole should its commit be refused.
    HeldFile::RunWrite([&] {
        // A rerun must start from an empty outcome, or jobs named by the earlier attempt would
        // stay in Changed.
        out = Outcome();
        RecordOn(*db, inv, jobs, out);
    });
    return out;
}

} // namespace InvoiceRecord
