#include "app/InvoiceWindows.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/PrintInvoiceReprint.h"
#include "app/KVTMenu.h"
#include "app/OwnerRecord.h"

namespace InvoiceWindows {

void Wire(KVTMenu &menu) {
    PrintInvoiceModule::Letterhead = &KVTGeneral::OwnerLetterheadLines;
    menu.WireMenuEntry(30, 55, &PrintInvoiceModule::ReprintInvoices);
}

} // namespace InvoiceWindows
