#include "accounting/ZeroBalanceInvoices.h"
#include "accounting/InvoicePayments.h"
#include "data/DataGlobals.h"
#include "data/HeldFile.h"
#include "data/MSAccessLayerShared.h"
#include "data/OpenConnections.h"
#include "data/WriteTransaction.h"
#include "platform/Dialogs.h"
#include "shared/FormUtilsShared.h"
#include "shared/GivenUpStep.h"
#include <optional>

namespace ZeroBalanceInvoices {

namespace {
using namespace InvoicePayments;

const Currency OneCent = Currency::FromScaled(100);

bool Qualifies(const InvoiceRow &row) {
    return row.UnPaid && AmountDue(row) < OneCent;
}

// A cent in the plain decimal form: 0.4, -5, 12.
QString Cents(Currency amount) {
    return (amount * int64_t(100)).ToString();
}
} // namespace

FixResult FixAll(const std::function<bool(int32_t)> &progress) {
    FixResult result;
    auto db = SqliteDb::Open(KVTGlobals::DataPath + QStringLiteral("Invoices.kv3"));
    // Read from a window: a held file is waited out and named.
    OpenConnections::WaitsOutHeldFiles(*db);
    // The stored amounts are four-decimal values held as REAL, whose sums
    // can stray a little from the exact one: the query leaves a margin and
    // the exact test in currency decides.
    const SqliteResult candidates = db->Query(
        "SELECT " + RowColumns() +
        " FROM Invoice WHERE UnPaid = -1 AND (IFNULL(Total, 0) - (IFNULL(Pay1Amt, 0) + "
        "IFNULL(Pay2Amt, 0) + IFNULL(Pay3Amt, 0))) < 0.015");
    for (size_t i = 0; i < candidates.rows.size(); ++i) {
        if (!Qualifies(ReadRow(candidates, i)))
            continue;
        // Each invoice in one write, run again whole should its commit be
        // refused.
        std::optional<Currency> fixed;
        HeldFile::RunWrite([&] {
            fixed.reset();
            WriteTransaction tx(*db, WithCounters{});
            InvoiceRow row;
            // Read again: another workstation may have changed it since.
            if (!FetchRow(*db, candidates.rows[i][0].ToLong(), row) || !Qualifies(row))
                return;
            const int32_t change = MSAccessLayerShared::TakeChangeNumbersIn(*db, InvoiceTable, 1);
            db->Execute("UPDATE Invoice SET UnPaid = 0, Total = ?, ChangeNumber = ? "
                        "WHERE SerialNumber = ?",
                        {Value::Money(row.Total.Rounded(2)), Value::Long(change),
                         Value::Long(row.SerialNumber)});
            tx.Commit();
            fixed = AmountDue(row);
        });
        if (!fixed)
            continue;
        const Currency due = *fixed;
        result.TotalDifference += due;
        const Currency size = due < Currency() ? -due : due;
        if (size > result.MaxDifference)
            result.MaxDifference = size;
        ++result.Count;
        if (result.Count % 15 == 0 && progress && !progress(result.Count))
            break;
    }
    return result;
}

QString ReportText(const FixResult &result) {
    if (result.Count == 0)
        return QStringLiteral("No unpaid invoices found");
    return "Found and Fixed " + QString::number(result.Count) + " 'Zero Balance' Invoices\r\n" +
           "Total Difference was " + Cents(result.TotalDifference) + " cents.\r\n" +
           "Max Difference was " + Cents(result.MaxDifference) + " cents.";
}

} // namespace ZeroBalanceInvoices

namespace KVTGeneral {

void FixZeroBalanceInvoices() {
    ZeroBalanceInvoices::FixResult result;
    // A held file given up is told naming it, after the wait window closed.
    const bool ran = GivenUpStep::Run(QStringLiteral("Fixing the zero balance invoices"), [&] {
        FormUtilsShared::ScopedWaitWindow wait(QStringLiteral("Retrieving Zero Balance Invoices"));
        result = ZeroBalanceInvoices::FixAll([](int32_t count) {
            bool cancelled = false;
            FormUtilsShared::UpdateWaitWindow("Retrieving Unpaid Invoices Number Found: " +
                                              QString::number(count));
            FormUtilsShared::CheckWaitCancel(cancelled);
            return !cancelled;
        });
    });
    if (ran)
        Dialogs::MsgBox(ZeroBalanceInvoices::ReportText(result), Msg::OKOnly);
}

} // namespace KVTGeneral
