#include "app/ReportWindows.h"
#include "accounting/SelClientChecksReport.h"
#include "accounting/SelDriversReport.h"
#include "app/KVTMenu.h"
#include "masterdata/StartEdit.h"

namespace ReportWindows {

void Wire(KVTMenu &menu) {
    // The driver search (caller code 9) writes into the driver selection;
    // every other code keeps the route set before.
    auto clients = StartEdit::ReportSelector;
    StartEdit::ReportSelector = [clients](int16_t callerCode) {
        if (callerCode == 9)
            return SelDriversReport::SelectorBoxes();
        return clients ? clients(callerCode) : StartEdit::ReportSelectorBoxes();
    };
    menu.WireMenuEntry(30, 150, &SelDriversReport::ShowWindow);
    menu.WireMenuEntry(30, 170, &SelClientChecksReport::ShowWindow);
}

} // namespace ReportWindows
