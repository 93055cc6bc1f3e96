#pragma once
// One invoice's payments as the payment editor reads and writes them, apart
// from the window. The write renews the change number and, unless told to
// overwrite, writes only while the row still has the change number read at
// loading: a change another workstation saved meanwhile is never written
// over unasked.
#include "accounting/InvoicePayments.h"
#include <QString>
#include <array>
#include <cstdint>

namespace InvoicePaymentsEdit {

struct Loaded {
    bool Found = false;
    int32_t SerialNumber = 0;
    int32_t ClientNumber = 0;
    QString ClientName; // the firm name, or the number and " Not Found"
    Value DateTimeInvoiced;
    Value CutOffDate;
    Currency Total;
    std::array<InvoicePayments::Slot, 3> Slots;
    bool Paid = false; // UnPaid false or Null
    int32_t ChangeNumber = 0;
};
Loaded Load(int32_t invoiceNumber);

struct Entry {
    int32_t SerialNumber = 0;
    std::array<InvoicePayments::Slot, 3> Slots;
    bool Paid = false;
};
enum class WriteOutcome { Written, Gone, Changed };
// Changed: the row's change number is no longer changeNumberRead and
// overwrite is false; nothing was written.
WriteOutcome Write(const Entry &entry, int32_t changeNumberRead, bool overwrite);

} // namespace InvoicePaymentsEdit
