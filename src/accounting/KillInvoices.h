#pragma once
// Erasing invoices: one number or a range. The invoice rows go, the jobs
// that carry the numbers become billable again (each with a new change
// number), and the invoice counter is set back to the highest number left,
// all in one transaction. Refused while anybody is invoicing: setting the
// counter back under a running invoicing would hand out a recorded number
// again.
#include "platform/Currency.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace SHARED_DateUtilities {

// Asks for the numbers, asks before erasing (again, with the new figures,
// when the payments on the invoices changed meanwhile), and reports in
// message boxes.
void KillInvoices();

} // namespace SHARED_DateUtilities

class SqliteDb;

namespace InvoiceEraser {

// The payments that erasing a range erases with its invoices: how many of
// the invoices carry any, and their sum.
struct Payments {
    int Invoices = 0;
    Currency Total;
    bool operator==(const Payments &) const = default;
};
// Read on Db, where the table Invoice is the invoice file's.
Payments PaymentsOn(SqliteDb &Db, int32_t First, int32_t Last);

struct Outcome {
    bool Refused = false;         // invoicing was running
    bool PaymentsChanged = false; // the payments were not those named; nothing written
    int Invoices = 0;             // rows deleted
    int Jobs = 0;                 // jobs released
    int32_t Highest = 0; // the invoice number left highest (the counter's new value)
};
// The erase itself, without questions: the rows of First..Last go in one
// transaction, with the numbers for the released jobs taken in it.
// Every job that carries the numbers is released in the same transaction as
// the invoices go, or nothing is written. Given the payments the user was
// told of, it writes nothing when the invoices carry others by then (a check
// posted meanwhile): no payment is erased unnamed.
Outcome Erase(int32_t First, int32_t Last, std::optional<Payments> Named = std::nullopt);
// Called just before the write begins (tests put a job on an invoice there).
inline std::function<void()> BeforeWrite;

} // namespace InvoiceEraser
