#pragma once
// Recording a printed invoice: its Invoice row and the marks on every job it
// bills, written together in one transaction on one connection (Invoices.kv3
// with Jobs.kv3 attached, the counter file last). The change numbers are
// taken inside that transaction, so a failure or a refusal gives them back
// with the row and all the marks.
//
// A job is billed at most once: between reading the jobs for the invoice
// and its recording (a print preview may stay open a long time) another
// workstation may bill, edit or erase one of them. Each job must still be
// to bill and carry the change number read for the invoice; otherwise
// nothing of the invoice is written and the jobs that changed are named.
#include "platform/Currency.h"
#include <cstdint>
#include <vector>

namespace InvoiceRecord {

struct NewInvoice {
    int32_t SerialNumber = 0; // the invoice number, reserved before printing
    double DateTimeInvoiced = 0;
    int32_t ClientNumber = 0;
    double CutOffDate = 0;
    Currency Total;
};

// A job as it was read for the invoice.
struct BilledJob {
    int32_t SerialNumber = 0;
    int32_t ChangeNumber = 0;
};

struct Outcome {
    bool Recorded = false;
    std::vector<int32_t> Changed; // jobs no longer as read, when not recorded
};

// Writes the row (no payments, UnPaid true, a change number of its own) and
// marks each job with the invoice number, UnInvoiced Null and a new change
// number, all or nothing.
Outcome Record(const NewInvoice &Invoice, const std::vector<BilledJob> &Jobs);

} // namespace InvoiceRecord
