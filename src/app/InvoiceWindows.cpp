/*
 * Gives the invoice printer its letterhead source and the client search its target, then wires
 * printing, reprinting and erasing to menu entries and command words.
 */
#include "app/InvoiceWindows.h"
#include "accounting/ClientSelectionPanel.h"
#include "accounting/KillInvoices.h"
#include "accounting/PrintInvoiceModule.h"
#include "accounting/PrintInvoiceReprint.h"
#include "accounting/SelClientsToInvoice.h"
#include "app/KVTGeneral.h"
#include "app/KVTMenu.h"
#include "app/OwnerRecord.h"
#include "masterdata/StartEdit.h"

namespace InvoiceWindows {

void Wire(KVTMenu &menu) {
    PrintInvoiceModule::Letterhead = &KVTGeneral::OwnerLetterheadLines;
    // The client search writes a picked client into the open selection panel.
    StartEdit::ReportSelector = &ClientSelectionPanel::SelectorBoxes;
    menu.WireMenuEntry(30, 50, &SelClientsToInvoice::ShowWindow);
    menu.WireMenuEntry(30, 55, &PrintInvoiceModule::ReprintInvoices);
    // WireSpecialFunction finds a word by exact match and adds none, so each spelling needs its
    // own entry in the command table.
    for (const char *word : {"KILLINVOICE", "KILLINVOICES", "ERASEINVOICE", "ERASEINVOICES"})
        KVTGeneral::WireSpecialFunction(word, &SHARED_DateUtilities::KillInvoices);
}

} // namespace InvoiceWindows
