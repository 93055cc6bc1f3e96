/*
 * Connects the price windows to their menu entries and gives the price sheet a way to fetch the
 * firm name.
 */
#include "app/PriceWindows.h"
#include "app/AppVars.h"
#include "app/KVTMenu.h"
#include "app/OwnerRecord.h"
#include "masterdata/PriceListWindow.h"
#include "masterdata/frmEditPriority.h"
#include "masterdata/frmPriceEdits.h"
#include "masterdata/frmPriceSheet.h"

namespace PriceWindows {

void Wire(KVTMenu &menu) {
    menu.WireMenuEntry(40, 60, &frmZoneNames::ShowWindow);
    menu.WireMenuEntry(40, 70, &frmPriceLevel::ShowWindow);
    menu.WireMenuEntry(40, 100, &frmEditPriority::ShowWindow);
    menu.WireMenuEntry(40, 110, &frmPriceEdits::Launch);
    menu.WireMenuEntry(50, 55, &frmPriceSheet::ShowWindow);
    // Runs when the name is asked for, and loads the owner record only if the firm name line is
    // still empty.
    frmPriceSheet::CompanyName = [] {
        OwnerRecord::LoadOwnerRecord(false);
        return KVTGlobals::OwnerLines[1]; // the firm name
    };
}

} // namespace PriceWindows
