/*
 * Splits a check into one step per invoice it reaches and writes the steps in two passes. The
 * first pass reads the rows again and compares their dues with the listed ones; the second applies
 * the payments, and runs only if no row differed. The caller learns the end from PostResult:
 * Posted, or Changed filled, or neither when the check gave no steps.
 */
#include "accounting/PaymentPost.h"
#include "data/DataGlobals.h"
#include "data/MSAccessLayerShared.h"
#include "data/WriteTransaction.h"
#include "shared/SharedFormats.h"

namespace PaymentPost {

using namespace InvoicePayments;

namespace {
// The post in one write on db: nothing when a due changed since the list
// was read (Changed then says which).
void PostOn(SqliteDb &db, const std::vector<SpreadStep> &steps, const Check &check,
            PostResult &result) {
    WriteTransaction tx(db, WithCounters{});
    std::vector<InvoiceRow> rows(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        InvoiceRow &row = rows[i];
        // An invoice that is erased or already paid counts as not found and is reported without a
        // stored due.
        const bool found = FetchRow(db, steps[i].SerialNumber, row) && row.UnPaid;
        if (!found || AmountDue(row) != steps[i].Due)
            result.Changed.push_back(DueChange{steps[i].SerialNumber, steps[i].Due,
                                               found ? std::optional(AmountDue(row)) : std::nullopt});
    }
    // Decided after the whole pass, so the user hears of all the changed invoices at once, and
    // before any change number is taken.
    if (!result.Changed.empty())
        return;
    const int32_t firstNumber =
        MSAccessLayerShared::TakeChangeNumbersIn(db, InvoiceTable, int32_t(steps.size()));
    for (size_t i = 0; i < steps.size(); ++i) {
        InvoiceRow &row = rows[i];
        ApplyPayment(row, steps[i].Payment, check.Date, check.Number);
        if (steps[i].PaidInFull)
            row.UnPaid = false;
        // Each row gets its own number from the block: with 501 first, three steps get 501, 502
        // and 503.
        row.ChangeNumber = firstNumber + int32_t(i);
        WritePayments(db, row);
    }
    tx.Commit();
    // Set after Commit, so a commit that throws leaves Posted false.
    result.Posted = true;
    result.Steps = steps;
}
} // namespace

PostResult PostCheck(const Check &check, const std::vector<MarkedInvoice> &marked) {
    PostResult result;
    const std::vector<SpreadStep> steps = SpreadCheck(check.Amount, marked);
    if (steps.empty())
        return result;
    auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Invoices.kv3"));
    // Run again whole should its commit be refused.
    HeldFile::RunWrite([&] {
        // Starts each run empty; otherwise a repeat would add to the Changed entries of the run
        // before.
        result = PostResult();
        PostOn(*db, steps, check, result);
    });
    return result;
}

QString ChangedDuesMessage(const std::vector<DueChange> &changed) {
    QString text = QStringLiteral(
        "Nothing was posted: another workstation changed these invoices since the list was "
        "loaded.\r\n");
    for (const DueChange &c : changed) {
        text += "\r\nInvoice " + QString::number(c.SerialNumber) + ": ";
        if (!c.Stored)
            text += "no longer unpaid (paid or erased)";
        else
        {
            // Listed 100.00 and stored 60.00 give -40.00, shown without its sign as 40.00 less.
            const Currency by = *c.Stored - c.Listed;
            text += "due " + SharedFormats::CurrencyText(c.Listed) + " is now " +
                    SharedFormats::CurrencyText(*c.Stored) + ", " +
                    SharedFormats::CurrencyText(by < Currency() ? -by : by) +
                    (by < Currency() ? " less" : " more");
        }
    }
    text += QStringLiteral("\r\n\r\nPlease open Record Payments again to reload the list.");
    return text;
}

} // namespace PaymentPost
