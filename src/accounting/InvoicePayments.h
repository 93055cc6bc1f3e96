#pragma once
// The payment side of an invoice apart from any window: its amount due, its
// three payment slots and how one payment goes into them, and how a client
// check is spread over the invoices it pays. Amounts are exact currency
// (four decimals); a Null amount of an old row counts as 0.
#include "data/SqliteDb.h"
#include "platform/Currency.h"
#include "platform/Value.h"
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace InvoicePayments {

constexpr int16_t InvoiceTable = 109;
// The size of Pay1Chk, Pay2Chk and Pay3Chk.
int CheckNumberSize();
// What a merge of slots 1 and 2 leaves in slot 1.
inline const QString CombinedPayments = QStringLiteral("Comb. Payments");

struct Slot {
    Currency Amt;
    Value Date; // Null or a day count
    Value Chk;  // Null or text
};

// The fields of an Invoice row that payments read and write.
struct InvoiceRow {
    int32_t SerialNumber = 0;
    Currency Total;
    std::array<Slot, 3> Slots;
    bool UnPaid = true;
    int32_t ChangeNumber = 0;
};

// Total less the three payments.
Currency AmountDue(const InvoiceRow &row);

// Writes one payment into the first slot whose amount is 0 (a date or check
// number left there is overwritten). With all three taken, slot 1 first
// takes the sum of slots 1 and 2 with slot 2's date and "Comb. Payments",
// slot 2 takes slot 3, and the payment goes into slot 3: the sum of the
// payments before it stays the same.
void ApplyPayment(InvoiceRow &row, Currency payment, double checkDate, const QString &checkNumber);

// The columns of an Invoice row in the order ReadRow expects them.
QString RowColumns();
// One row read with RowColumns (from column 0 of the result's row).
InvoiceRow ReadRow(const SqliteResult &result, size_t row);
// The row of an invoice on an Invoices.kv3 connection; false when none.
bool FetchRow(SqliteDb &db, int32_t serialNumber, InvoiceRow &row);
// Writes the slots, UnPaid and ChangeNumber of the row back by its number.
void WritePayments(SqliteDb &db, const InvoiceRow &row);

// One marked invoice of the list, with the due the list shows for it.
struct MarkedInvoice {
    int32_t SerialNumber = 0;
    Currency Due;
};
// What the check does to one invoice.
struct SpreadStep {
    int32_t SerialNumber = 0;
    Currency Due;     // before the payment
    Currency Payment; // what the invoice receives
    bool PaidInFull = false;
    Currency NewDue() const { return Due - Payment; }
};
// Spreads a check over the marked invoices in their order: each is paid in
// full while the check lasts (its UnPaid is cleared), the first it cannot
// pay in full gets the rest; the spreading stops as soon as nothing remains,
// so the invoices below are not reached.
std::vector<SpreadStep> SpreadCheck(Currency checkAmount, const std::vector<MarkedInvoice> &marked);

// "#,###.00" (no digit before the point for amounts below 1: ".50") and the
// Amount Marked form "$###,###.00"; negatives with a leading minus.
QString DueText(Currency amount);
QString MarkedTotalText(Currency amount);

} // namespace InvoicePayments
