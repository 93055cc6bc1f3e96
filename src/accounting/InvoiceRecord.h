#pragma once
// Recording a printed invoice: its Invoice row and the marks on every job it
// bills, written together in one transaction on one connection (Invoices.kv3
// with Jobs.kv3 attached). The numbers it needs are taken before; a failure
// rolls the row and all the marks back together.
#include "platform/Currency.h"
#include <cstdint>
#include <vector>

namespace InvoiceRecord {

struct NewInvoice {
    int32_t SerialNumber = 0; // the invoice number
    int32_t ChangeNumber = 0; // taken with it
    double DateTimeInvoiced = 0;
    int32_t ClientNumber = 0;
    double CutOffDate = 0;
    Currency Total;
};

// Writes the row (no payments, UnPaid true) and marks each job with the
// invoice number, UnInvoiced Null and a new change number of its own.
void Record(const NewInvoice &Invoice, const std::vector<int32_t> &Jobs);

} // namespace InvoiceRecord
