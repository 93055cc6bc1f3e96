/*
 * Gives the payment windows their Accounting entries and fills in the handler of FIXZEROINVOICES,
 * whose row in the command table starts out empty.
 */
#include "app/PaymentWindows.h"
#include "accounting/RecordPayments.h"
#include "accounting/ZeroBalanceInvoices.h"
#include "accounting/frmSelectInvoices.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"

namespace PaymentWindows {

void Wire(KVTMenu &menu) {
    menu.WireMenuEntry(30, 30, [] { KVTGeneral::RecordPayments(1); });
    menu.WireMenuEntry(30, 40, &frmSelectInvoices::ShowWindow);
    KVTGeneral::WireSpecialFunction("FIXZEROINVOICES", &KVTGeneral::FixZeroBalanceInvoices);
}

} // namespace PaymentWindows
