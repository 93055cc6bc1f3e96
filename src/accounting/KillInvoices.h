#pragma once
// Erasing invoices: one number or a range. The invoice rows go, the jobs
// that carry the numbers become billable again (each with a new change
// number), and the invoice counter is set back to the highest number left,
// all in one transaction. Refused while anybody is invoicing: setting the
// counter back under a running invoicing would hand out a recorded number
// again.
#include <QString>
#include <cstdint>
#include <functional>

namespace SHARED_DateUtilities {

// Asks for the numbers, asks once before erasing, and reports in message boxes.
void KillInvoices();

} // namespace SHARED_DateUtilities

namespace InvoiceEraser {

struct Outcome {
    bool Refused = false; // invoicing was running
    int Invoices = 0;     // rows deleted
    int Jobs = 0;         // jobs released
    int32_t Highest = 0;  // the invoice number left highest (the counter's new value)
};
// The erase itself, without questions: the rows of First..Last go in one
// transaction, with the numbers for the released jobs taken in it.
// Every job that carries the numbers is released in the same transaction as
// the invoices go, or nothing is written.
Outcome Erase(int32_t First, int32_t Last);
// Called just before the write begins (tests put a job on an invoice there).
inline std::function<void()> BeforeWrite;

} // namespace InvoiceEraser
