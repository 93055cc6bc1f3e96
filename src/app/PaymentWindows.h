#pragma once
// The main menu's and Special Functions' ways into the payment windows:
// Accounting > "Record Payments" and "Edit Payments", and the word
// FIXZEROINVOICES.
class KVTMenu;

namespace PaymentWindows {
// Wires the entry and the word (called once at program start).
void Wire(KVTMenu &menu);
} // namespace PaymentWindows
