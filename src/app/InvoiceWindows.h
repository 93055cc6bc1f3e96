#pragma once
// The main menu's and Special Functions' ways into invoicing: printing,
// reprinting and erasing invoices.
class KVTMenu;

namespace InvoiceWindows {
// Sets the invoice printer's hooks and wires the entries and words (once at
// program start).
void Wire(KVTMenu &menu);
} // namespace InvoiceWindows
