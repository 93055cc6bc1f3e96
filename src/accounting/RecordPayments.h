#pragma once
// Recording a client check: loading the unpaid invoices into the Mark
// Invoices Paid window (mode 1) and posting the check over the marked ones
// (2 Post, which closes the window; 3 Post/More, which keeps it for the
// next check). Any other mode does nothing. Everything is told to the user.
#include <cstdint>

namespace KVTGeneral {
void RecordPayments(int16_t Mode);
} // namespace KVTGeneral
